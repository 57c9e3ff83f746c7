#pragma once

#include <QString>
#include <QStringList>

// Building request paths from outside values. Every segment that comes from an id (or
// any other outside text) goes through pathSegment(), so "/", "?", "#", "%" or a dot
// segment inside an id can never change which endpoint a request reaches.
namespace http_path {

// The id percent-encoded as one path segment (everything but A-Z a-z 0-9 - . _ ~ is
// escaped). Throws AppException("路径参数无效: ...") for an empty id and for "." and "..":
// such a segment would be collapsed by the URL layer and address another endpoint.
QString pathSegment(const QString &id);

// "/" + the segments joined by "/"; literal segments are given as they are, id segments
// must already be encoded with pathSegment(). E.g.
//   join({"tiktok-dm", "accounts", pathSegment(id), "connect"})
QString join(const QStringList &segments);

}  // namespace http_path
