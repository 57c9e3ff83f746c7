/*
 * Computes window sizes, seek positions, display texts and list edits from the arguments, keeping
 * no state between calls; beyond them, results depend on the translation language and, for dates,
 * the local time zone. Failure texts lose their exception prefix before they are measured and cut.
 * Lengths are measured in code points, while caret positions are UTF-16 indexes, so the two must
 * not be mixed.
 */
#include "features/player/player_rules.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QSet>
#include <algorithm>
#include <cmath>

namespace {

// Supplies tr() under the context "PlayerRules" to the free functions below.
struct RulesText {
  Q_DECLARE_TR_FUNCTIONS(PlayerRules)
};

// 11 is the length of "Exception: ", so "Exception: timeout" becomes "timeout".
QString withoutExceptionPrefix(const QString &raw) {
  QString text = raw;
  const int at = text.indexOf(QLatin1String("Exception: "));
  if (at >= 0) text.remove(at, 11);
  return text.trimmed();
}

// Cutting the UTF-32 form cannot split a surrogate pair. The cast relies on uint and char32_t both
// being 32 bits wide, and the minimum keeps the read inside a shorter text.
QString firstCodePoints(const QString &text, int count) {
  const QList<uint> ucs4 = text.toUcs4();
  return QString::fromUcs4(reinterpret_cast<const char32_t *>(ucs4.constData()), std::min<qsizetype>(count, ucs4.size()));
}

QString scaled(double value, const char *unit) { return QString::number(value, 'f', 1) + QLatin1String(unit); }

}  // namespace

namespace player_rules {

// The comparison is case-sensitive, so "Dark" gives "system".
QString readThemeMode(const QVariant &value) {
  const QString mode = value.isValid() ? value.toString().trimmed() : QString();
  if (mode == QLatin1String("dark") || mode == QLatin1String("light")) return mode;
  return QStringLiteral("system");
}

QString firstText(const QStringList &values) {
  for (const QString &value : values) {
    const QString t = value.trimmed();
    if (!t.isEmpty()) return t;
  }
  return {};
}

// The limits are applied in turn, and a later one can undo an earlier one, hence the final clamp.
// 1920 × 1080 starts at 924 × 520, becomes 900 × 506.25 and gives a window of 900 × 550.25. A
// ratio of 4 ends as 1280 × 320, which the clamp turns into 900 × 380, so an extreme ratio does
// not fill the window exactly.
QSizeF videoOnlyWindowSize(qint64 width, qint64 height) {
  const double r = (width < 1 || height < 1) ? 0.5625 : double(width) / double(height);
  double h = r >= 1 ? 520 : 640;
  double w = h * r;
  if (w > 900) {
    w = 900;
    h = 900 / r;
  }
  if (w < 320) {
    w = 320;
    h = 320 / r;
  }
  if (h > 780) {
    w = 780 * r;
    h = 780;
  }
  if (h < 320) {
    w = 320 * r;
    h = 320;
  }
  return {std::clamp(w, 320.0, 900.0), std::clamp(h + kTitleBarHeight, 380.0, 860.0)};
}

double commentColumnTargetWidth(bool opening, std::optional<QSizeF> videoOnly, double windowWidth) {
  // Without a fitted size, closing at 960 gives 600 and opening at 600 gives 960 again. Opening at
  // 1000 would give 1360 and is held at 1200.
  const double base = videoOnly ? videoOnly->width() : (opening ? windowWidth : windowWidth - kCommentColumnWidth);
  return std::clamp(opening ? base + kCommentColumnWidth : base, 320.0, kMaxSizeNormal.width());
}

bool sizeDiffers(const QSizeF &present, const QSizeF &wanted) {
  return std::abs(present.width() - wanted.width()) >= 1 || std::abs(present.height() - wanted.height()) >= 1;
}

std::optional<qint64> seekTarget(qint64 positionMs, qint64 offsetMs, qint64 durationMs) {
  if (durationMs <= 0) return std::nullopt;
  // At 5,000 ms a step of -10,000 lands on 0 rather than on a negative position.
  return std::clamp<qint64>(positionMs + offsetMs, 0, durationMs);
}

QString readableVideoError(const QString &raw) {
  const QString text = withoutExceptionPrefix(raw);
  if (text.isEmpty()) return RulesText::tr("视频暂时打不开，请稍后再试");
  if (codePoints(text) <= 120) return text;
  return firstCodePoints(text, 120) + QStringLiteral("...");
}

QString friendlyCommentError(const QString &raw) {
  const QString text = withoutExceptionPrefix(raw);
  if (text.isEmpty()) return RulesText::tr("评论暂时加载不了");
  return codePoints(text) > 90 ? firstCodePoints(text, 90) : text;
}

QString compactCount(qint64 count) {
  if (count >= 1'000'000) return scaled(double(count) / 1'000'000, "M");
  if (count >= 1'000) return scaled(double(count) / 1'000, "K");
  return QString::number(count);
}

QString headerCount(qint64 count) {
  auto tenths = [](qint64 value, qint64 unit) {
    // Integer arithmetic with half a unit added makes ties go up, which formatting a double does
    // not promise. 1249 gives (12490 + 500) / 1000 = 12, shown as 1.2K.
    const qint64 t = (value * 10 + unit / 2) / unit;
    return QString::number(t / 10) + QLatin1Char('.') + QString::number(t % 10);
  };
  if (count >= 1'000'000) return tenths(count, 1'000'000) + QLatin1Char('M');
  if (count >= 1'000) return tenths(count, 1'000) + QLatin1Char('K');
  return QString::number(count);
}

QString clockText(qint64 ms) {
  const qint64 seconds = std::max<qint64>(0, ms / 1000);
  // 3,723,000 ms is 3723 s: 1 hour, 123 s left over, so 2 minutes and 3 seconds.
  const qint64 h = seconds / 3600, m = seconds % 3600 / 60, s = seconds % 60;
  const QString ss = QStringLiteral("%1").arg(s, 2, 10, QLatin1Char('0'));
  if (h == 0) return QString::number(m) + QLatin1Char(':') + ss;
  return QStringLiteral("%1:%2:%3").arg(h).arg(m, 2, 10, QLatin1Char('0')).arg(ss);
}

// The divisions round down, so 119,999 ms is still 1 minute. A creation time ahead of nowMs gives
// a negative age and reads as just now.
QString relativeTime(qint64 createdAtMs, qint64 nowMs) {
  const qint64 age = nowMs - createdAtMs;
  if (age < 60'000) return RulesText::tr("刚刚");
  if (age < 3'600'000) return RulesText::tr("%1 分钟前").arg(age / 60'000);
  if (age < 86'400'000) return RulesText::tr("%1 小时前").arg(age / 3'600'000);
  // The LL suffix is needed: 30 days are 2,592,000,000 ms, more than a 32-bit int holds.
  if (age < 30 * 86'400'000LL) return RulesText::tr("%1 天前").arg(age / 86'400'000);
  const QDate date = QDateTime::fromMSecsSinceEpoch(createdAtMs).date();
  return QStringLiteral("%1/%2").arg(date.month()).arg(date.day());
}

// An emoji joined from several code points counts as several; a flag, for instance, counts as 2.
int codePoints(const QString &text) { return int(text.toUcs4().size()); }

// Replacing units 1 to 3 of "abcd" with a two-unit emoji keeps "a" and "d" and puts the caret at 1
// + 2 = 3. The limit is checked on the finished text, so a full composer still accepts an emoji in
// place of a selection.
EmojiInsert insertEmoji(const QString &text, int selectionStart, int selectionEnd, const QString &emoji, int limit) {
  const int length = int(text.size());
  int start = selectionStart < 0 ? length : std::min(selectionStart, length);
  int end = selectionEnd < 0 ? length : std::clamp(selectionEnd, start, length);
  QString result = text.left(start) + emoji + text.mid(end);
  // The refused result carries an empty text, so the caller must keep its own.
  if (codePoints(result) > limit) return {};
  return {true, result, start + int(emoji.size())};
}

QList<VideoComment> newComments(const QList<VideoComment> &listed, const QList<json::object> &page, qint64 nowMs,
                                const MediaUrlContext &ctx) {
  QSet<QString> seen;
  seen.reserve(listed.size() + page.size());
  for (const VideoComment &c : listed) seen.insert(c.id);
  QList<VideoComment> added;
  added.reserve(page.size());
  for (const json::object &object : page) {
    VideoComment c = VideoComment::fromJson(object, nowMs, ctx);
    if (c.id.isEmpty() || seen.contains(c.id)) continue;
    // Accepted ids join the set at once, which catches a repeat later in the same page.
    seen.insert(c.id);
    added.append(std::move(c));
  }
  return added;
}

QStringList withRecentEmoji(QStringList recent, const QString &emoji) {
  // Removing before prepending moves a reused emoji to the front without lengthening the list; a
  // new one pushes out the oldest when the list is full.
  recent.removeAll(emoji);
  recent.prepend(emoji);
  while (recent.size() > kRecentEmojiLimit) recent.removeLast();
  return recent;
}

}  // namespace player_rules
