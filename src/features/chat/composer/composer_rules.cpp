/*
 * Turns plain arguments into the composer's measures, labels and edited texts; between calls it
 * keeps no data but a constant emoji table. Both sides of the emoji picker are sized through
 * popupExtent, while the two side panels use a plain clamp. The section functions read the same
 * table, so the id that resolveEmojiSection answers is one that emojiSectionsFor lists for the
 * same recent emoji.
 */
#include "composer_rules.h"

#include <QCoreApplication>
#include <QVariantList>
#include <algorithm>
#include <cmath>

namespace composer {

namespace {
// Gives free functions a tr() in the context "Composer". It has to match the context in the
// QT_TRANSLATE_NOOP marks below, or the section titles would not find their translations.
struct Text {
  Q_DECLARE_TR_FUNCTIONS(Composer)
};
}  // namespace

// The layout goes out as its name, so the view compares a text and not an enum number.
QVariantMap LayoutSpec::toMap() const {
  return {{QStringLiteral("name"), layoutName(layout)},
          {QStringLiteral("dense"), dense},
          {QStringLiteral("stacked"), stacked},
          {QStringLiteral("actionGap"), actionGap},
          {QStringLiteral("horizontalInset"), horizontalInset},
          {QStringLiteral("topInset"), topInset},
          {QStringLiteral("bottomInset"), bottomInset},
          {QStringLiteral("iconButtonSize"), iconButtonSize},
          {QStringLiteral("sendButtonSize"), sendButtonSize},
          {QStringLiteral("sendIconSize"), sendIconSize},
          {QStringLiteral("progressSize"), progressSize},
          {QStringLiteral("actionRowHeight"), actionRowHeight},
          {QStringLiteral("fieldRadius"), fieldRadius},
          {QStringLiteral("fieldMinHeight"), fieldMinHeight},
          {QStringLiteral("fieldMaxHeight"), fieldMaxHeight},
          {QStringLiteral("maxLines"), maxLines},
          {QStringLiteral("fieldInsetX"), fieldInsetX},
          {QStringLiteral("fieldInsetY"), fieldInsetY}};
}

// The braces fill LayoutSpec by position, so a field added or moved there shifts the values here.
// A width of 500 takes the second row, with a send button of 46 and at most 4 lines. From 740 up,
// and for NaN, which fails both comparisons, the struct's own defaults stand.
LayoutSpec layoutFor(double width) {
  LayoutSpec s;
  if (width < 460) {
    s = {Layout::stacked, true, true, 3, 10, 8, 10, 40, 44, 19, 17, 46, 20, 46, 112, 4, 14, 9};
  } else if (width < 740) {
    s = {Layout::compact, true, false, 3, 12, 9, 11, 40, 46, 20, 18, 48, 22, 48, 118, 4, 16, 10};
  }
  return s;
}

QString layoutName(Layout layout) {
  switch (layout) {
    case Layout::stacked: return QStringLiteral("stacked");
    case Layout::compact: return QStringLiteral("compact");
    case Layout::regular: break;
  }
  return QStringLiteral("regular");
}

// For an own message senderName is not looked at; a peer name of nothing but spaces counts as
// missing.
QString replyTitle(bool isMe, const QString &senderName) {
  QString name = isMe ? Text::tr("我") : senderName.trimmed();
  if (name.isEmpty()) name = Text::tr("对方");
  return Text::tr("回复 %1").arg(name);
}

// Content that starts with "data:" carries the media itself, so showing it would fill the preview
// with encoded bytes.
QString replySummary(MessageType type, const QString &content) {
  const QString text = content.trimmed();
  if (!text.isEmpty() && !text.startsWith(QLatin1String("data:"))) return text;
  switch (type) {
    case MessageType::image: return Text::tr("[图片]");
    case MessageType::video:
    case MessageType::shareVideo: return Text::tr("[视频]");
    case MessageType::audio: return Text::tr("[语音]");
    case MessageType::sticker: return Text::tr("[表情]");
    default: break;
  }
  return Text::tr("[消息]");
}

// With limits 184, 312 and 236, a length of 150 stays 150, 200 becomes 236, 240 stays 240 and 400
// becomes 312. NaN counts as 0.
double popupExtent(double available, double compactLimit, double upper, double lower) {
  const double a = std::isnan(available) ? 0 : std::max(0.0, available);
  if (a <= compactLimit) return a;
  // std::clamp with lower > upper is undefined: the upper bound wins.
  return std::min(upper, std::max(lower, a));
}

// In a window 800 high without insets and a button 40 high at 700, the preferred height is 0.3 ×
// 800 = 240. Above the button are 692, below it 60, so the picker opens above with a height of
// 240.
EmojiPickerPlacement emojiPickerPlacement(QSizeF window, double topInset, double bottomInset, double buttonTop,
                                          double buttonHeight) {
  EmojiPickerPlacement p;
  p.width = popupExtent(window.width() - 16, 220, 336, 272);
  const double preferred = popupExtent(0.3 * window.height(), 184, 312, 236);
  double space = 0;
  if (buttonTop < 0) {
    p.above = true;
    space = window.height() - topInset - bottomInset - 16;
  } else {
    const double above = buttonTop - (topInset + 8);
    const double below = window.height() - (buttonTop + buttonHeight) - bottomInset;
    // Above wins as soon as the preferred height fits there, even with more room below; otherwise
    // the larger side wins, and a tie goes above. With 292 above, 460 below and 240 preferred the
    // picker opens above.
    p.above = above >= preferred || above >= below;
    space = p.above ? above : below;
  }
  // The usual minimum is 216; a preferred height below it (small windows) is used as is.
  p.height = popupExtent(space - 8, 164, preferred, std::min(216.0, preferred));
  return p;
}

double shortcutPanelWidth(double windowWidth) { return std::clamp(0.34 * windowWidth, 256.0, 364.0); }
double voicePanelWidth(double windowWidth) { return std::clamp(windowWidth - 32, 260.0, 300.0); }

// Removing before prepending moves a known emoji to the front: a, b, c with c picked gives c, a,
// b. An empty emoji leaves the list as it came.
QStringList withRecentEmoji(QStringList recent, const QString &emoji) {
  if (emoji.isEmpty()) return recent;
  recent.removeAll(emoji);
  recent.prepend(emoji);
  while (recent.size() > kRecentEmojiLimit) recent.removeLast();
  return recent;
}

int emojiColumns(double gridWidth) {
  if (gridWidth < 176) return 4;
  if (gridWidth < 214) return 5;
  if (gridWidth < 252) return 6;
  if (gridWidth < 294) return 7;
  return 8;
}

namespace {
// Long lists are written as two adjoining literals, so the first must end in a space or two emoji
// would merge into one entry. Surplus spaces do no harm, since empty parts are skipped.
QStringList split(const char *list) { return QString::fromUtf8(list).split(QLatin1Char(' '), Qt::SkipEmptyParts); }
}  // namespace

const QList<EmojiSection> &emojiSections() {
  // Built at the first call and then shared. Titles stay source texts in the table and are
  // translated when the maps are made, so a new language needs no rebuild.
  static const QList<EmojiSection> sections{
      {QStringLiteral("common"), QStringLiteral("bolt"), QStringLiteral("primary"),
       QT_TRANSLATE_NOOP("Composer", "常用"),
       split("😀 😁 😂 🤣 😄 😆 😊 🙂 😍 🥰 😘 😉 😌 😎 🤩 🤗 🙌 🤝 👍 👏 👌 🫶 🙏 🎉 🔥 💯 ✅ ❗ "
             "\u2764\uFE0F 💖 🤍 💬 📌 👀 🌟 ✨")},
      {QStringLiteral("mood"), QStringLiteral("mood"), QStringLiteral("tertiary"),
       QT_TRANSLATE_NOOP("Composer", "情绪"),
       split("😅 🙂 🙃 😋 😌 🫠 🤔 😮 😯 😢 😭 😡 😤 😴 🤯 😳 🥺 😬 🙄 🤐 😇 🤩 🥳 😵 🤨 😐 😔 😞 😏 😟 "
             "🤧 🤒 🤕")},
      {QStringLiteral("gesture"), QStringLiteral("waving_hand"), QStringLiteral("secondary"),
       QT_TRANSLATE_NOOP("Composer", "互动"),
       split("👋 🤝 👍 👎 👌 \u270C\uFE0F 🤞 🤟 🤘 👏 🙌 🫶 🙏 💪 👀 🙋 🙆 🙇 💁 🤌 \u261D\uFE0F 👇 👈 👉 "
             "\U0001F590\uFE0F ✋ 🤙 🤚")},
      {QStringLiteral("service"), QStringLiteral("support_agent"), QStringLiteral("neutral"),
       QT_TRANSLATE_NOOP("Composer", "客服场景"),
       split("📦 📣 📞 📱 🕒 📍 🧾 💳 💰 💡 \u26A0\uFE0F 🔒 🔔 🧠 \U0001F6E0\uFE0F 📈 📉 💼 🌐 🧭 🎯 📝 🧩 🪄 "
             "🤖 💌 📨 📤 📥 🛒 🚚 \U0001F3F7\uFE0F")},
  };
  return sections;
}

QVariantList emojiSectionsFor(const QStringList &recent) {
  QVariantList out;
  if (!recent.isEmpty())
    out.append(QVariantMap{{QStringLiteral("id"), QStringLiteral("recent")},
                           {QStringLiteral("icon"), QStringLiteral("schedule")},
                           {QStringLiteral("tone"), QStringLiteral("neutral")},
                           {QStringLiteral("title"), Text::tr("最近")},
                           {QStringLiteral("emojis"), recent}});
  for (const EmojiSection &s : emojiSections())
    out.append(QVariantMap{{QStringLiteral("id"), s.id},
                           {QStringLiteral("icon"), s.icon},
                           {QStringLiteral("tone"), s.tone},
                           {QStringLiteral("title"), Text::tr(s.title)},
                           {QStringLiteral("emojis"), s.emojis}});
  return out;
}

// The id "recent" without recent emoji falls back to "common". An unknown id, such as an empty
// one, gives "recent" when there are entries, else the first fixed section.
QString resolveEmojiSection(const QString &activeId, const QStringList &recent) {
  if (activeId == QLatin1String("recent")) return recent.isEmpty() ? QStringLiteral("common") : activeId;
  for (const EmojiSection &s : emojiSections())
    if (s.id == activeId) return activeId;
  return recent.isEmpty() ? emojiSections().first().id : QStringLiteral("recent");
}

// Replacing 2 to 4 of "hello" by "X" gives "heXo" with the caret at 3. An end before the start is
// raised to it, so nothing is removed. Positions count UTF-16 units, so many emoji move the caret
// by two or more.
Insertion insertAt(const QString &text, int start, int end, const QString &insert) {
  const int n = int(text.size());
  int s = start < 0 ? n : std::min(start, n);
  int e = end < 0 ? n : std::clamp(end, s, n);
  return {text.left(s) + insert + text.mid(e), s + int(insert.size())};
}

}  // namespace composer
