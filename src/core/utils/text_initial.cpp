/*
 * Takes the first grapheme cluster of a trimmed text, using Qt's boundary finder.
 */
#include "core/utils/text_initial.h"

#include <QTextBoundaryFinder>

namespace text_initial {

QString firstGrapheme(const QString &text, bool upper) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return QStringLiteral("?");
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, t);
  const qsizetype end = finder.toNextBoundary();
  const QString first = t.left(end > 0 ? end : t.size());
  // Upper-casing comes after the cut and can lengthen the result: "ß" becomes "SS".
  return upper ? first.toUpper() : first;
}

}  // namespace text_initial
