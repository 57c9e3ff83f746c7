#include "features/chat/conversation_user_profile_card/profile_card_rules.h"

#include <QDateTime>

namespace profile_card {

namespace {
QString tr2(bool english, const char *zh, const char *en) {
  return english ? QString::fromUtf8(en) : QString::fromUtf8(zh);
}
}  // namespace

QString formatCount(std::optional<qint64> count) {
  if (!count) return QStringLiteral("--");
  const qint64 v = *count;
  if (v >= 1'000'000) return QString::number(double(v) / 1'000'000.0, 'f', 1) + QLatin1Char('M');
  if (v >= 1000) return QString::number(double(v) / 1000.0, 'f', 1) + QLatin1Char('K');
  return QString::number(v);
}

QString formatUpdatedTime(std::optional<qint64> epochMs, bool english) {
  if (!epochMs || *epochMs < 1) return tr2(english, "未知", "Unknown");
  const QDateTime t = QDateTime::fromMSecsSinceEpoch(*epochMs).toLocalTime();
  return QStringLiteral("%1/%2 ").arg(t.date().month()).arg(t.date().day()) + t.toString(QStringLiteral("HH:mm"));
}

QString resolveDisplayName(const ChatUserProfileSnapshot &profile) {
  if (const QString n = profile.nickname.trimmed(); !n.isEmpty()) return n;
  if (const QString u = profile.uniqueId.trimmed(); !u.isEmpty()) return QLatin1Char('@') + u;
  if (const QString d = profile.displayName.trimmed(); !d.isEmpty()) return d;
  return profile.uid;
}

QString normalizedTikTokUsername(const QString &uniqueId) {
  QString name = uniqueId.trimmed();
  while (name.startsWith(QLatin1Char('@'))) name.remove(0, 1);
  return name;
}

Chip dmChip(const ChatUserProfileSnapshot &profile, bool english) {
  if (profile.isDeactivated) return {tr2(english, "已注销", "Deactivated"), QStringLiteral("error")};
  if (profile.canMessage.value_or(false)) return {tr2(english, "可私信", "DM available"), QStringLiteral("success")};
  return {tr2(english, "私信受限", "DM restricted"), QStringLiteral("warning")};
}

Chip relationChip(const ChatUserProfileSnapshot &profile, bool english) {
  const QString pending = tr2(english, "关系待确认", "Relationship pending");
  const auto &relation = profile.followerRelation;
  if (!relation) {
    if (!profile.isFollowing) return {pending, QStringLiteral("neutral")};
    return {*profile.isFollowing ? tr2(english, "已关注", "Following") : tr2(english, "状态未知", "Unknown status"),
            QStringLiteral("neutral")};
  }
  if (!relation->synced) return {pending, QStringLiteral("neutral")};
  QString label = relation->localizedLabel(english).trimmed();
  if (label.isEmpty()) label = pending;
  QString tone = QStringLiteral("neutral");
  if (relation->isVisitor) tone = QStringLiteral("info");
  else if (relation->status == QLatin1String("unfollowed")) tone = QStringLiteral("warning");
  else if (relation->relationType == QLatin1String("mutual")) tone = QStringLiteral("success");
  else if (relation->relationType == QLatin1String("following")) tone = QStringLiteral("info");
  return {label, tone};
}

QString relationSourceText(const ChatUserProfileSnapshot &profile, bool english) {
  const auto &relation = profile.followerRelation;
  if (!relation) return {};
  if (!relation->synced)
    return tr2(english, "关注状态：粉丝管理暂无关系记录", "Relationship source: follower management has no record yet");
  if (relation->isVisitor) {
    const qint64 visits = relation->visitCount > 0 ? relation->visitCount : 1;
    const QString time = formatUpdatedTime(relation->lastVisitTimeMs, english);
    const QString suffix = relation->visitorUnread ? tr2(english, " · 新访客", " · New visitor") : QString();
    if (english)
      return QStringLiteral("Visitor record from follower management · %1 visits · Latest ").arg(visits) + time + suffix;
    return QStringLiteral("访客记录来自粉丝管理 · 访问 %1 次 · 最近 ").arg(visits) + time + suffix;
  }
  return tr2(english, "关注状态来自粉丝管理 · 同步于 ", "Relationship source: follower management · Synced at ") +
         formatUpdatedTime(relation->lastSyncTimeMs, english);
}

}  // namespace profile_card
