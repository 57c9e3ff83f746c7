#pragma once

#include <QByteArray>
#include <QString>
#include <QTest>
#include <boost/json.hpp>
#include <ctime>
#include <optional>

#include "core/json/json.h"
#include "scoped_time_zone.h"

// JSON written in tests with single quotes for double quotes ("{'a':'x'}"), so that the
// tables stay plain string literals (moc cannot read raw string literals). An apostrophe
// inside a JSON text is written \u0027.
inline QByteArray J(const char *text) {
  QByteArray b(text);
  b.replace('\'', '"');
  return b;
}
inline QString JS(const char *text) { return QString::fromUtf8(J(text)); }

// Small helpers shared by the chat record tests.
namespace chat_test {

// Parses a JSON literal written in a test table; fails the test on malformed input.
inline boost::json::value parse(const QByteArray &text) {
  std::optional<boost::json::value> v = json::tryParse(text);
  if (!v) qFatal("bad JSON in test table: %s", text.constData());
  return std::move(*v);
}
inline boost::json::object parseObject(const QByteArray &text) { return parse(text).as_object(); }

using ::ScopedTimeZone;

}  // namespace chat_test
