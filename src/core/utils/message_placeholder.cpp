/*
 * Compares a message's trimmed content with a fixed list of bracketed placeholders and returns the
 * translation of the one it equals.
 */
#include "core/utils/message_placeholder.h"

#include <QCoreApplication>

namespace message_placeholder {

namespace {

// The macro only marks these texts for the translation tools; the lookup in shown() needs the same
// context and the same source text.
const char *const kPlaceholders[] = {
    QT_TRANSLATE_NOOP("MessagePlaceholder", "[图片]"), QT_TRANSLATE_NOOP("MessagePlaceholder", "[表情]"),
    QT_TRANSLATE_NOOP("MessagePlaceholder", "[视频]"), QT_TRANSLATE_NOOP("MessagePlaceholder", "[语音]"),
    QT_TRANSLATE_NOOP("MessagePlaceholder", "[非文本消息]"),
};

}  // namespace

QString shown(const QString &content) {
  const QString trimmed = content.trimmed();
  // Spares ordinary messages the comparisons; the content goes back untrimmed.
  if (!trimmed.startsWith(QLatin1Char('[')) || !trimmed.endsWith(QLatin1Char(']'))) return content;
  for (const char *p : kPlaceholders)
    if (trimmed == QString::fromUtf8(p)) return QCoreApplication::translate("MessagePlaceholder", p);
  return content;
}

}  // namespace message_placeholder
