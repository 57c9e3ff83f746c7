#include "features/chat/conversation_list/conversation_tile_rules.h"

#include <QColor>
#include <QCoreApplication>
#include <QRegularExpression>
#include <QTextBoundaryFinder>
#include <QUrl>
#include <algorithm>
#include <cmath>

#include "core/utils/account_display.h"
#include "core/utils/bounded_text.h"
#include "core/utils/avatar_utils.h"
#include "core/utils/media_url.h"

namespace conversation_tile {

namespace {

struct Text {
  Q_DECLARE_TR_FUNCTIONS(ConversationTileRules)
};

// The graphemes of `text` in order, each trimmed; empty ones dropped.
template <class F>
void forEachGrapheme(const QString &text, F &&visit) {
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  qsizetype start = 0;
  while (finder.toNextBoundary() >= 0) {
    const qsizetype end = finder.position();
    const QString g = text.mid(start, end - start).trimmed();
    start = end;
    if (!g.isEmpty() && !visit(g)) return;
  }
}

bool qualifiesAsInitial(const QString &grapheme) {
  const QList<uint> units = grapheme.toUcs4();
  if (units.size() != 1) return false;  // a base letter with marks, an emoji sequence
  const uint c = units.first();
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  return (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3040 && c <= 0x30FF) ||
         (c >= 0xAC00 && c <= 0xD7AF);
}

// Domains of TikTok's media (a host is the domain itself or below it).
const QStringList &tiktokMediaDomains() {
  static const QStringList domains{
      QStringLiteral("tiktokcdn.com"),    QStringLiteral("tiktokcdn-us.com"), QStringLiteral("tiktokcdn-eu.com"),
      QStringLiteral("byteimg.com"),      QStringLiteral("ibyteimg.com"),     QStringLiteral("ibytedtos.com"),
      QStringLiteral("muscdn.com"),       QStringLiteral("tiktokv.com"),      QStringLiteral("tiktokv.us")};
  return domains;
}

// Marks of TikTok media addresses that only load with the account's session (private DM
// pictures, the US data centre, signed originals): the backend's stored copy is used instead.
const QStringList &sessionBoundMediaMarks() {
  static const QStringList marks{QStringLiteral("im-sign"), QStringLiteral("/obj/im-"),
                                 QStringLiteral("tiktokcdn-us"), QStringLiteral("x-orig-authkey"),
                                 QStringLiteral("x-orig-sign")};
  return marks;
}

bool isSameOriginAsBackend(const QString &url, const MediaUrlContext &media) {
  return media_url::isSameOrigin(QUrl(url), AvatarUtils::serverDomain(media));
}

}  // namespace

QString firstVisibleChar(const QString &name) {
  QString initial;
  forEachGrapheme(name.trimmed(), [&initial](const QString &g) {
    if (!qualifiesAsInitial(g)) return true;
    initial = g.toUpper();
    return false;
  });
  return initial.isEmpty() ? QStringLiteral("?") : initial;
}

QString firstGrapheme(const QString &text) {
  QString first;
  forEachGrapheme(text.trimmed(), [&first](const QString &g) {
    first = g;
    return false;
  });
  return first.isEmpty() ? QStringLiteral("?") : first;
}

QString pickPreferredAvatarUrl(const QStringList &candidates, const MediaUrlContext &media) {
  for (const QString &candidate : candidates) {
    const QString display = AvatarUtils::getAvatarUrl(candidate, media);
    if (display.isEmpty()) continue;
    const QString normalized = AvatarUtils::normalizePath(display);
    if (normalized.isNull() || AvatarUtils::isLocalPath(normalized)) continue;
    if (normalized.startsWith(QLatin1String("//"))) return display;
    if (!normalized.startsWith(QLatin1String("data:")) && AvatarUtils::isHttpUrl(normalized)) return display;
  }
  return {};
}

QString unreadBadgeText(qint64 count) { return account_display::badgeText(std::max<qint64>(count, 0)); }

QString unreadTotalText(qint64 total) {
  return total > 999 ? QStringLiteral("999") : QString::number(std::max<qint64>(total, 0));
}

QString formatTime(qint64 timeMs, const QDateTime &now) {
  const QDateTime t = QDateTime::fromMSecsSinceEpoch(timeMs).toLocalTime();
  if (t.date() == now.toLocalTime().date()) return t.toString(QStringLiteral("HH:mm"));
  return QStringLiteral("%1/%2").arg(t.date().month()).arg(t.date().day());
}

QString formatDetailedTime(qint64 timeMs) {
  return QDateTime::fromMSecsSinceEpoch(timeMs).toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

bool isTikTokMediaHost(const QString &url) {
  const QUrl parsed(url.trimmed(), QUrl::StrictMode);
  const QString scheme = parsed.scheme().toLower();
  if (!parsed.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) return false;
  if (!parsed.userInfo().isEmpty()) return false;
  const QString host = parsed.host().toLower();
  for (const QString &domain : tiktokMediaDomains()) {
    if (host == domain || host.endsWith(QLatin1Char('.') + domain)) return true;
  }
  return false;
}

bool looksLikePreviewImageUrl(const QString &url) {
  const QString text = url.trimmed().toLower();
  if (text.isEmpty()) return false;
  static const char *const extensions[] = {".png", ".jpg", ".jpeg", ".webp", ".gif", ".bmp", ".heic", ".awebp"};
  for (const char *ext : extensions) {
    if (text.endsWith(QLatin1String(ext))) return true;
  }
  if (!isTikTokMediaHost(text)) return false;
  return text.contains(QLatin1String("sticker")) || text.contains(QLatin1String("image")) ||
         text.contains(QLatin1String("avatar")) || text.contains(QLatin1String("webp"));
}

QString extractPreviewImageUrl(const QString &text, const MediaUrlContext &media) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return {};
  static const QRegularExpression pattern(QStringLiteral("https?://\\S+"),
                                          QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch match = pattern.match(trimmed);
  if (!match.hasMatch()) return {};
  QString url = match.captured(0).trimmed();
  static const QString trailing = QStringLiteral("\"',)}]");
  while (!url.isEmpty() && trailing.contains(url.back())) url.chop(1);
  // Whoever wrote the text chose the address: only TikTok's own media hosts are fetched,
  // so a link to any other server cannot learn the operator's address from the preview.
  if (!isTikTokMediaHost(url) || !looksLikePreviewImageUrl(url)) return {};
  return media.resolveDisplayUrl ? media.resolveDisplayUrl(url) : url;
}

Preview buildLatestMessagePreview(const std::optional<Message> &message, const QString &accountId,
                                  const QString &conversationId, const MediaUrlContext &media) {
  Preview out;
  if (!message) return out;
  const Message &m = *message;
  // The text shown on one line is a bounded part of it (a text of megabytes laid out whole
  // held the window); a picture's address is looked for in the whole text.
  const QString whole = m->content.trimmed();
  out.text = bounded_text::shown(whole, bounded_text::kPreviewUnits);
  const bool pictureKind = m->type == MessageType::image || m->type == MessageType::sticker;

  QString mediaUrl;
  QString backendUrl;
  if (pictureKind) {
    if (m->media)
      mediaUrl = (m->media->proxyUrl.trimmed().isEmpty() ? m->media->url : m->media->proxyUrl).trimmed();
    // The message's own media: shown from TikTok's hosts or the backend, nothing else.
    if (!mediaUrl.isEmpty() && !isTikTokMediaHost(mediaUrl) && !isSameOriginAsBackend(mediaUrl, media))
      mediaUrl.clear();
    if (!m->rowId.trimmed().isEmpty())
      backendUrl = buildBackendChatMediaUrl(AvatarUtils::serverDomain(media), media.apiVersion, accountId,
                                            conversationId, m->rowId);
  }

  QString picture;
  if (pictureKind && whole.startsWith(QLatin1String("data:image/"), Qt::CaseInsensitive)) {
    // The operator's own picture, held as sent (whole: a picture's data is longer than a
    // preview's text): it stays the preview after the backend stored the row (its copy would
    // load the same picture again, later).
    picture = whole;
  } else if (backendUrl.isEmpty()) {
    picture = !mediaUrl.isEmpty() ? mediaUrl : extractPreviewImageUrl(whole, media);
  } else {
    const QString lower = mediaUrl.toLower();
    const bool sessionBound = std::any_of(sessionBoundMediaMarks().begin(), sessionBoundMediaMarks().end(),
                                          [&lower](const QString &mark) { return lower.contains(mark); });
    picture = (mediaUrl.isEmpty() || sessionBound) ? backendUrl : mediaUrl;
  }
  if (!picture.isEmpty() && picture != backendUrl) picture = AvatarUtils::proxyHeicImageUrl(picture, media);

  out.picture = m->type == MessageType::image || !picture.isEmpty();
  out.pictureUrl = picture;
  return out;
}

QString emptyStateHint(bool hasAccount, const QString &status) {
  if (!hasAccount) return Text::tr("当前账号暂无会话");
  const QString s = status.trimmed().toLower();
  if (s == QLatin1String("managed_by_commercial")) return Text::tr("线路1已就绪，可等待新消息。");
  if (s.startsWith(QLatin1String("line1_"))) return Text::tr("线路1未连接，请重试连接或刷新线路1授权。");
  if (s == QLatin1String("ready") || s == QLatin1String("pending"))
    return Text::tr("DM 待初始化，请先刷新私信连接或重试连接。");
  static const QStringList connecting{
      QStringLiteral("credential_updated"), QStringLiteral("connecting"),     QStringLiteral("reconnecting"),
      QStringLiteral("connection_mode_updated"), QStringLiteral("refreshing"), QStringLiteral("queued_auth"),
      QStringLiteral("auth_refreshing"),    QStringLiteral("queued_connect"), QStringLiteral("node_offline_reassigning")};
  if (connecting.contains(s)) return Text::tr("DM 正在连接中，请稍候会话同步。");
  if (s == QLatin1String("connected") || s == QLatin1String("proxy_fallback_direct"))
    return Text::tr("DM 已连接，可等待新消息。");
  return Text::tr("可等待新消息，或先完成 DM 连接初始化。");
}

QSizeF popoverSize(const QSizeF &window, bool hasProfile) {
  const double width = std::max(0.0, std::min(window.width() - 24, kPopoverMaxWidth));
  return {width, hasProfile ? kPopoverProfileHeight : kPopoverEmptyHeight};
}

namespace {
// Clamps into [12, upper]; an upper bound below 12 gives 12.
double clampMargin(double value, double upper) {
  if (!std::isfinite(value)) value = 12;
  if (upper < 12) return 12;
  return std::clamp(value, 12.0, upper);
}
}  // namespace

QPointF calculatePopoverPosition(const QRectF &row, const QSizeF &popover, const QSizeF &window) {
  const double right = row.x() + row.width();
  const double centredY =
      clampMargin(row.y() + (row.height() - popover.height()) / 2, window.height() - popover.height() - 12);
  if (right + 10 + popover.width() <= window.width() - 12) return {right + 10, centredY};
  if (row.x() - popover.width() - 10 >= 12) return {row.x() - popover.width() - 10, centredY};
  return {clampMargin(right - popover.width(), window.width() - popover.width() - 12),
          clampMargin(row.y() + row.height() + 10, window.height() - popover.height() - 12)};
}

QString groupChipColor(const QString &text) {
  QString t = text.trimmed();
  const qsizetype hash = t.indexOf(u'#');
  if (hash >= 0) t.replace(hash, 1, QStringLiteral("0xff"));
  bool ok = false;
  const quint64 value = t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) ? t.mid(2).toULongLong(&ok, 16) : 0;
  const QRgb argb = ok ? QRgb(value & 0xffffffffULL) : qRgba(0x5B, 0x8F, 0xF9, 0xFF);
  return QColor::fromRgba(argb).name(QColor::HexArgb).toUpper();
}

QList<GroupChip> groupChips(const std::optional<ConversationCustomGroupSummary> &custom,
                            const QList<ConversationSystemGroupKey> &system) {
  QList<GroupChip> chips;
  if (custom) chips.append({custom->name, groupChipColor(custom->color), true});
  for (qsizetype i = 0; i < system.size() && i < 2; ++i) {
    switch (system.at(i)) {
      case ConversationSystemGroupKey::unread: chips.append({Text::tr("未读"), {}, false}); break;
      case ConversationSystemGroupKey::pendingReply: chips.append({Text::tr("待回复"), {}, false}); break;
      case ConversationSystemGroupKey::mutualFollow: chips.append({Text::tr("互关"), {}, false}); break;
    }
  }
  return chips;
}

}  // namespace conversation_tile
