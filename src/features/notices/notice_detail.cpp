/*
 * Holds a copy of one notice and works out the dialog's texts from it on demand. show fills the
 * copy and opens, showMoreMessage lengthens the visible text, and close only hides, so the last
 * content stays readable. One shared signal makes QML read every property again.
 */
#include "notice_detail.h"

#include <QCoreApplication>

#include "features/notices/notice_rules.h"
#include <QDateTime>

#include "features/notices/notice_time_format.h"


void NotificationDetail::show(const TikTokNotice &notice, const QString &accountName, const QString &title,
                              const notice_rules::ActionState &state) {
  // Reopening the same notice keeps its expanded length; another one starts short again.
  if (notice.selectionKey() != _notice.selectionKey()) _shownUnits = bounded_text::kShownUnits;
  _notice = notice.isRead ? notice : notice.withRead(true);
  _accountName = accountName.trimmed();
  _title = title;
  _state = state;
  _open = true;
  emit changed();
}

void NotificationDetail::close() {
  if (!_open) return;
  _open = false;
  emit changed();
}

QString NotificationDetail::fullTime() const {
  return notice_time::fullTime(QDateTime::fromMSecsSinceEpoch(_notice.createdAtMs));
}

bool NotificationDetail::hasActor() const {
  return !_notice.actorNickname.trimmed().isEmpty() || !_notice.actorUniqueId().isEmpty() ||
         !_notice.actorUserId.trimmed().isEmpty();
}

QString NotificationDetail::actorName() const {
  const QString nick = _notice.actorNickname.trimmed();
  return nick.isEmpty() ? notice_rules::noticeText(QT_TRANSLATE_NOOP("NoticeTexts", "TikTok 用户")) : nick;
}

// Prefers the unique id, then the numeric user id, else empty.
QString NotificationDetail::actorHandle() const {
  if (const QString unique = _notice.actorUniqueId(); !unique.isEmpty()) return QLatin1Char('@') + unique;
  if (const QString uid = _notice.actorUserId.trimmed(); !uid.isEmpty()) return QStringLiteral("UID ") + uid;
  return {};
}

// A notice without text shows its type label instead.
QString NotificationDetail::wholeMessage() const {
  const QString content = _notice.content.trimmed();
  return content.isEmpty() ? typeLabel() : content;
}

QString NotificationDetail::fullMessage() const { return bounded_text::shown(wholeMessage(), _shownUnits); }

// Compares against the same limit that fullMessage uses, so the button disappears once everything
// is shown.
bool NotificationDetail::messageCut() const { return wholeMessage().size() > _shownUnits; }

void NotificationDetail::showMoreMessage() {
  if (!messageCut()) return;
  _shownUnits += bounded_text::kMoreUnits;
  emit changed();
}

QString NotificationDetail::accountText() const {
  return _accountName.isEmpty() ? QLatin1Char('#') + _notice.accountId : _accountName;
}
