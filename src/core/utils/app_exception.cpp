/*
 * Turns caught failures into text and strips the exception marker before display.
 */
#include "core/utils/app_exception.h"

QString exceptionText(const std::exception &e) {
  // what() of an AppException lacks the prefix, so toString() supplies it.
  if (auto app = dynamic_cast<const AppException *>(&e)) return app->toString();
  return QString::fromUtf8(e.what());
}

QString displayText(const QString &text) {
  static const QString prefix = QStringLiteral("Exception: ");
  const qsizetype at = text.indexOf(prefix);
  if (at < 0) return text;
  QString out = text;
  out.remove(at, prefix.size());
  return out;
}
