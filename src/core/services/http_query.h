#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace http_query {

// "key=value&..." with keys and values percent-encoded (everything but A-Z a-z 0-9 - . _ ~,
// so a "+" never reads as a space): a URL query or a form body.
QByteArray encode(const QList<QPair<QString, QString>> &pairs);

}  // namespace http_query
