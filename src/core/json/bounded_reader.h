#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <boost/json.hpp>
#include <optional>

// A reader of one reply whose long lists are bounded while it is read: the document is parsed
// event by event and only what is kept is built. A list of the reply named by its path of
// object keys from the top ("data", "data.recent_runs") keeps its first elements up to a
// count and a byte budget; the elements after them are parsed (the document must still be
// valid JSON) but never built. Every text longer than a limit is cut there, at a character
// boundary. What a reply of tens of megabytes costs is then its bytes and what is kept,
// never a tree of the whole reply.
namespace json {

struct BoundedLimits {
  QStringList lists;                      // paths of the bounded lists, keys joined by '.'
  qsizetype maxElements = 100;            // elements kept per list
  qsizetype maxListBytes = 4 * 1024 * 1024;  // the kept elements' texts (UTF-8) and values, per list
  qsizetype maxTextBytes = 256 * 1024;    // a longer text (or key) is cut to this many bytes
};

// What a read left out of one bounded list.
struct BoundedCut {
  QString list;           // its path
  qsizetype kept = 0;     // elements kept
  qsizetype dropped = 0;  // elements after them, not built
  qint64 droppedBytes = 0;  // the texts of the dropped elements, in bytes
};

struct BoundedRead {
  boost::json::value value;
  QList<BoundedCut> cuts;  // the lists that lost elements, in document order
  qsizetype textsCut = 0;  // texts (anywhere) cut to maxTextBytes
  // One line for the log: each cut list with its figures, and the texts cut.
  QString summary() const;
};

// nullopt for input that is no JSON document.
std::optional<BoundedRead> readBounded(const QByteArray &bytes, const BoundedLimits &limits);

}  // namespace json
