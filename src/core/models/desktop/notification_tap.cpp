/*
 * Packs a notification's five fields into one text and unpacks it again, so encode() and fromRaw()
 * have to agree on the order of the pieces and on the bar between them. The free functions keep no
 * state: they map a category to a section, pick the first text with content and look an account up
 * by name. Each of them gives an empty text when nothing fits.
 */
#include "core/models/desktop/notification_tap.h"

QString NotificationTapPayload::encode(const QString &accountId, const QString &accountName, const QString &category,
                                       const QString &conversationId, const QString &messageId) {
  // One text written in place (a toast per message in a flood): the pieces joined by bars,
  // each piece's own bars made slashes; the message id as it is, the others trimmed.
  const QStringView pieces[] = {messageId, QStringView(conversationId).trimmed(), QStringView(accountName).trimmed(),
                                QStringView(accountId).trimmed(), QStringView(category).trimmed()};
  // Starts with the four bars. A bar and a slash are one UTF-16 unit each, so the sum is the exact
  // length, and the unchecked writes below fill the whole uninitialized string: "m1", "c1", "",
  // "a1", "" need 4 + 6 = 10 units, "m1|c1||a1|".
  qsizetype size = 4;
  for (const QStringView piece : pieces) size += piece.size();
  QString out(size, Qt::Uninitialized);
  char16_t *units = reinterpret_cast<char16_t *>(out.data());
  bool first = true;
  for (const QStringView piece : pieces) {
    if (!first) *units++ = u'|';
    first = false;
    for (const QChar unit : piece) *units++ = unit == u'|' ? u'/' : unit.unicode();
  }
  return out;
}

std::optional<NotificationTapPayload> NotificationTapPayload::fromRaw(const QString &raw) {
  if (raw.trimmed().isEmpty()) return std::nullopt;
  const QStringList pieces = raw.split(QLatin1Char('|'));
  NotificationTapPayload p;
  p.messageId = pieces.value(0).trimmed();
  if (p.messageId.isEmpty()) return std::nullopt;
  // value() gives an empty text for a piece that is not there, so "m1|c1" decodes with the last
  // three fields empty.
  p.conversationId = pieces.value(1).trimmed();
  p.accountName = pieces.value(2).trimmed();
  p.accountId = pieces.value(3).trimmed();
  p.category = pieces.value(4).trimmed();
  return p;
}

namespace notification_tap {

QString sectionForCategory(const QString &category) {
  const QString c = category.trimmed().toLower();
  if (c == QLatin1String("supervisor") || c == QLatin1String("broadcast")) return kSupervisor;
  if (c == QLatin1String("system")) return kSystem;
  return {};
}

QString firstNonEmpty(const QStringList &texts) {
  for (const QString &t : texts) {
    const QString trimmed = t.trimmed();
    if (!trimmed.isEmpty()) return trimmed;
  }
  return {};
}

QString accountIdByName(const QString &name, const QList<TapAccount> &accounts) {
  const QString first = name.trimmed();
  if (first.isEmpty()) return {};
  // "@anna" finds a stored "@anna" or "anna", but "anna" does not find "@anna"; case counts.
  QString second = first;
  if (second.startsWith(QLatin1Char('@'))) second = second.mid(1).trimmed();
  for (const TapAccount &a : accounts) {
    const QString alias = a.alias.trimmed().isEmpty() ? a.username : a.alias;
    for (const QString &candidate : {a.id, alias, a.username, a.tiktokId}) {
      const QString c = candidate.trimmed();
      if (!c.isEmpty() && (c == first || c == second)) return a.id;
    }
  }
  return {};
}

}  // namespace notification_tap
