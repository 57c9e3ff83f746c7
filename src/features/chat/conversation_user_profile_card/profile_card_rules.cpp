/*
 * Turns fields of a profile snapshot into the card's display texts and into chips that pair a
 * label with a tone. Each rule is a chain of early returns, so the order of the tests decides
 * which fact wins when several hold. The time format is shared by the update line and the relation
 * source line, and translated texts go through one translation context.
 */
#include "features/chat/conversation_user_profile_card/profile_card_rules.h"

#include <QCoreApplication>
#include <QDateTime>

namespace profile_card {

namespace {
// Gives these free functions a static tr(). The context name "ProfileCard" is the key of the
// translations, so renaming it would lose them.
struct Text {
  Q_DECLARE_TR_FUNCTIONS(ProfileCard)
};
}  // namespace

QString formatCount(std::optional<qint64> count) {
  if (!count) return QStringLiteral("--");
  const qint64 v = *count;
  // The larger unit is tested first: 1500000 gives "1.5M", 1234 gives "1.2K" and 999 stays "999".
  if (v >= 1'000'000) return QString::number(double(v) / 1'000'000.0, 'f', 1) + QLatin1Char('M');
  if (v >= 1000) return QString::number(double(v) / 1000.0, 'f', 1) + QLatin1Char('K');
  return QString::number(v);
}

QString formatUpdatedTime(std::optional<qint64> epochMs) {
  if (!epochMs || *epochMs < 1) return Text::tr("未知");
  const QDateTime t = QDateTime::fromMSecsSinceEpoch(*epochMs).toLocalTime();
  // Month and day are unpadded while the time is padded: 5 March, 09:07 gives "3/5 09:07".
  return QStringLiteral("%1/%2 ").arg(t.date().month()).arg(t.date().day()) + t.toString(QStringLiteral("HH:mm"));
}

QString resolveDisplayName(const ChatUserProfileSnapshot &profile) {
  if (const QString n = profile.nickname.trimmed(); !n.isEmpty()) return n;
  if (const QString u = profile.uniqueId.trimmed(); !u.isEmpty()) return QLatin1Char('@') + u;
  if (const QString d = profile.displayName.trimmed(); !d.isEmpty()) return d;
  // The uid is the last resort and is returned untrimmed, even when empty.
  return profile.uid;
}

QString normalizedTikTokUsername(const QString &uniqueId) {
  QString name = uniqueId.trimmed();
  while (name.startsWith(QLatin1Char('@'))) name.remove(0, 1);
  return name;
}

Chip dmChip(const ChatUserProfileSnapshot &profile) {
  if (profile.isDeactivated) return {Text::tr("已注销"), QStringLiteral("error")};
  // An unset canMessage counts as not allowed, so an unknown permission shows the restricted chip.
  if (profile.canMessage.value_or(false)) return {Text::tr("可私信"), QStringLiteral("success")};
  return {Text::tr("私信受限"), QStringLiteral("warning")};
}

Chip relationChip(const ChatUserProfileSnapshot &profile) {
  const QString pending = Text::tr("关系待确认");
  const auto &relation = profile.followerRelation;
  if (!relation) {
    // Without a relation record the snapshot's own follow flag decides, and an unset flag means
    // pending.
    if (!profile.isFollowing) return {pending, QStringLiteral("neutral")};
    return {*profile.isFollowing ? Text::tr("已关注") : Text::tr("状态未知"), QStringLiteral("neutral")};
  }
  if (!relation->synced) return {pending, QStringLiteral("neutral")};
  QString label = relation->localizedLabel().trimmed();
  if (label.isEmpty()) label = pending;
  QString tone = QStringLiteral("neutral");
  // A visitor record takes its tone before status and type are looked at. "unfollowed" is tested
  // before the type, so a record that still says "mutual" gets the warning tone.
  if (relation->isVisitor) tone = QStringLiteral("info");
  else if (relation->status == QLatin1String("unfollowed")) tone = QStringLiteral("warning");
  else if (relation->relationType == QLatin1String("mutual")) tone = QStringLiteral("success");
  else if (relation->relationType == QLatin1String("following")) tone = QStringLiteral("info");
  return {label, tone};
}

QString relationSourceText(const ChatUserProfileSnapshot &profile) {
  const auto &relation = profile.followerRelation;
  if (!relation) return {};
  // Tested before the visitor case, as in relationChip(), so the line and the chip agree on an
  // unsynced record.
  if (!relation->synced) return Text::tr("关注状态：粉丝管理暂无关系记录");
  if (relation->isVisitor) {
    // A visitor record stands for at least one visit, so a count of 0 is shown as 1.
    const qint64 visits = relation->visitCount > 0 ? relation->visitCount : 1;
    const QString time = formatUpdatedTime(relation->lastVisitTimeMs);
    const QString text = Text::tr("访客记录来自粉丝管理 · 访问 %1 次 · 最近 %2").arg(QString::number(visits), time);
    return relation->visitorUnread ? Text::tr("%1 · 新访客").arg(text) : text;
  }
  return Text::tr("关注状态来自粉丝管理 · 同步于 %1").arg(formatUpdatedTime(relation->lastSyncTimeMs));
}

}  // namespace profile_card
