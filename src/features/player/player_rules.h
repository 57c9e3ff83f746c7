#pragma once

#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

#include "core/models/shared_video.h"

// The pure rules of the floating player window: window sizes fitted to a video, the texts
// of counts, times and failures, the comment composer's limit and which cover requests may
// carry the operator's token. Texts are said in the process's language (tr).
namespace player_rules {

inline constexpr double kCommentColumnWidth = 360;
inline constexpr double kTitleBarHeight = 44;
inline constexpr QSizeF kMinSizeClosed{320, 420};
inline constexpr QSizeF kMinSizeWithComments{560, 420};
inline constexpr QSizeF kMaxSizeNormal{1200, 900};
inline constexpr QSizeF kMaxSizeFullScreen{10000, 10000};
inline constexpr int kCommentLimit = 150;
inline constexpr int kControlsHideMs = 3000;
inline constexpr int kPositionRefreshMs = 250;
inline constexpr int kPositionJumpMs = 900;
inline constexpr int kLoadMoreDistance = 160;
inline constexpr int kRecentEmojiLimit = 24;

// "light" and "dark" as they are (trimmed); anything else, also nothing, "system".
QString readThemeMode(const QVariant &value);
// The first value whose trimmed text is not empty (trimmed); "" when none.
QString firstText(const QStringList &values);

// The window size that shows a video of `width` × `height` beside the 44-pixel title bar:
// the video 520 high (landscape or square) or 640 (portrait) at its ratio (0.5625 when a
// side is unknown), kept within 320..900 wide and 320..780 high, then the window within
// 320..900 × 380..860.
QSizeF videoOnlyWindowSize(qint64 width, qint64 height);
// The window width after opening (`opening`) or closing the comment column: from the
// fitted width when known, else the present width (less the column when closing), plus
// the column when opening, within 320..1200.
double commentColumnTargetWidth(bool opening, std::optional<QSizeF> videoOnly, double windowWidth);
// Whether a resize to `wanted` is worth doing: it differs by 1 or more in a direction.
bool sizeDiffers(const QSizeF &present, const QSizeF &wanted);
// The seek target `positionMs + offsetMs` within 0..durationMs; none when the duration is
// unknown (0).
std::optional<qint64> seekTarget(qint64 positionMs, qint64 offsetMs, qint64 durationMs);

// A failure of the video's load as shown over the stage: the first "Exception: " removed,
// trimmed, the default text when empty, more than 120 code points cut to 120 + "...".
QString readableVideoError(const QString &raw);
// A comment failure as the pane shows it: as above with its own default, more than 90
// code points cut to 90 without a mark.
QString friendlyCommentError(const QString &raw);

// The overlay's counts: 2.5M, 1.2K (one decimal), below 1,000 as they are.
QString compactCount(qint64 count);
// The comment header's count: like compactCount, the tenth rounded with a tie going up
// (1250 gives 1.3K).
QString headerCount(qint64 count);
// 0:00, 4:07, 59:59, 1:02:03 (whole seconds; negative gives 0:00).
QString clockText(qint64 ms);
// A comment's age: "刚刚", "5 分钟前", "3 小时前", "2 天前", then month/day of the date.
QString relativeTime(qint64 createdAtMs, qint64 nowMs);

// Code points, as the composer's limit counts them.
int codePoints(const QString &text);

// Putting an emoji in place of the composer's selection.
struct EmojiInsert {
  bool accepted = false;  // false: the text would pass the limit (nothing changes)
  QString text;
  int caret = 0;  // UTF-16 index right after the emoji
};
// A negative start or end counts as the end of the text; the start is clamped to the text
// and the end to start..length.
EmojiInsert insertEmoji(const QString &text, int selectionStart, int selectionEnd, const QString &emoji,
                        int limit = kCommentLimit);
// `emoji` first, an earlier occurrence removed, at most 24.
QStringList withRecentEmoji(QStringList recent, const QString &emoji);

// The comments of a page that join a list: read with VideoComment::fromJson, in page order,
// without those whose id is blank or already listed (in `listed` or earlier in the page).
QList<VideoComment> newComments(const QList<VideoComment> &listed, const QList<json::object> &page, qint64 nowMs,
                                const MediaUrlContext &ctx);

}  // namespace player_rules
