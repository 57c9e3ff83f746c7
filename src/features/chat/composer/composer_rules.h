#pragma once

#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include "core/models/message.h"

// The composer's pure rules: which layout a width gets and its measures, the reply preview's
// texts, the extents of the popups above the composer, the recent-emoji list, the emoji
// vocabulary of the picker and its grid's column count.
namespace composer {

enum class Layout { stacked, compact, regular };

struct LayoutSpec {
  Layout layout = Layout::regular;
  bool dense = false;
  bool stacked = false;
  int actionGap = 4;
  int horizontalInset = 12;
  int topInset = 10;
  int bottomInset = 12;
  int iconButtonSize = 42;
  int sendButtonSize = 48;
  int sendIconSize = 20;
  int progressSize = 18;
  int actionRowHeight = 50;
  int fieldRadius = 24;
  int fieldMinHeight = 50;
  int fieldMaxHeight = 124;
  int maxLines = 5;
  int fieldInsetX = 18;
  int fieldInsetY = 12;

  QVariantMap toMap() const;
};

// Below 460 px stacked, below 740 px compact, otherwise regular.
LayoutSpec layoutFor(double width);
QString layoutName(Layout layout);

// "回复 我", the peer's trimmed name, else "对方", in the current language.
QString replyTitle(bool isMe, const QString &senderName);
// The trimmed content, or a label by type when it is empty or a data: address.
QString replySummary(MessageType type, const QString &content);

// A negative available length counts as 0; up to the compact limit the available length
// itself, else the available length between the lower and the upper bound. A lower bound
// above the upper one gives the upper bound (never more than the upper bound).
double popupExtent(double available, double compactLimit, double upper, double lower);

struct EmojiPickerPlacement {
  double width = 0;
  double height = 0;
  bool above = true;
};
// The picker for a window of `window` size with the given system insets, the emoji button's
// top and height in window coordinates (a negative top: the button cannot be measured).
// Its height never exceeds the space on the chosen side; where the preferred height is
// smaller than the usual minimum (small windows) the preferred height is used.
EmojiPickerPlacement emojiPickerPlacement(QSizeF window, double topInset, double bottomInset, double buttonTop,
                                          double buttonHeight);
// 0.34 × window width, between 256 and 364.
double shortcutPanelWidth(double windowWidth);
// Window width − 32, between 260 and 300.
double voicePanelWidth(double windowWidth);

inline constexpr int kRecentEmojiLimit = 24;
// `emoji` first, no repeats, at most 24 entries.
QStringList withRecentEmoji(QStringList recent, const QString &emoji);

// The picker's grid: below 176 px 4 columns, below 214 px 5, below 252 px 6, below 294 px 7,
// else 8.
int emojiColumns(double gridWidth);

struct EmojiSection {
  QString id;
  QString icon;
  QString tone;  // primary, secondary, tertiary, neutral
  const char *title;  // the source text (QT_TRANSLATE_NOOP, context "Composer")
  QStringList emojis;
};
// The four fixed sections (common, mood, gesture, service), in order.
const QList<EmojiSection> &emojiSections();
// "recent" (only with a non-empty recent list) followed by the fixed sections, as maps
// (id, icon, tone, title, emojis) for the picker.
QVariantList emojiSectionsFor(const QStringList &recent);
// The section shown for `activeId`: the active one when present, else the first.
QString resolveEmojiSection(const QString &activeId, const QStringList &recent);

// Replaces [start, end) of `text` by `insert` (invalid positions count as the text's end;
// the start is clamped into the text, the end between the start and the text's end) and
// answers the new text and the caret after the insertion.
struct Insertion {
  QString text;
  int caret = 0;
};
Insertion insertAt(const QString &text, int start, int end, const QString &insert);

}  // namespace composer
