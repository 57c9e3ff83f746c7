#include "features/chat/workspace/chat_text_warm_up.h"

#include <QFont>
#include <QTextLayout>
#include <QTimer>
#include <atomic>
#include <iterator>

#include "core/theme/app_theme.h"

namespace chat_text_warm_up {

namespace {

struct TextStyle {
  int pixelSize;
  QFont::Weight weight;
  bool italic = false;
  // Customers' text in this style (names, previews, messages): the emoji and symbol
  // fallbacks too. The message rows' own small texts (times, days, delivery, markers, card
  // titles) hold digits, letters and Chinese.
  bool customerText = true;
};

// A tile's name, its initial and its preview, and a message's text; then the message rows'
// own styles: the time, the day's pill and the delivery line (11), the markers and the
// unread divider (11 demibold), cards and status words (12 and 13, medium and demibold),
// "show more" (13) and a text the row cannot show (14 italic).
constexpr TextStyle kStyles[] = {
    {14, QFont::Bold},
    {18, QFont::Black},
    {12, QFont::Normal},
    {14, QFont::Normal},
    {11, QFont::Normal, false, false},
    {11, QFont::DemiBold, false, false},
    {12, QFont::DemiBold, false, false},
    {12, QFont::Medium, false, false},
    {13, QFont::Normal, false, false},
    {13, QFont::DemiBold, false, false},
    {14, QFont::Normal, true, false},
};

void warm(int index) {
  if (index >= int(std::size(kStyles))) return;
  const TextStyle &style = kStyles[index];
  QFont font(QString::fromLatin1(AppTheme::kFontFamily));
  font.setPixelSize(style.pixelSize);
  font.setWeight(style.weight);
  font.setItalic(style.italic);
  // A letter, a symbol and two emoji, then the same after a Chinese character: the theme font
  // and the fallbacks customers' text needs. Qt looks fallbacks up per script, and a symbol
  // after Chinese text (a name like "张慧敏☕") counts as Chinese, so each script is warmed.
  QTextLayout layout(style.customerText
                         ? QString::fromUtf8("a\xE2\x98\x95\xE2\x9C\xA8\xF0\x9F\x98\x8A "
                                             "\xE4\xB8\xAD\xE2\x98\x95\xE2\x9C\xA8\xF0\x9F\x98\x8A")
                         : QString::fromUtf8("a1 \xE4\xB8\xAD" "1"),
                     font);
  layout.beginLayout();
  layout.createLine();
  layout.endLayout();
  QTimer::singleShot(0, [index] { warm(index + 1); });
}

}  // namespace

void schedule() {
  static std::atomic_bool scheduled{false};
  if (scheduled.exchange(true)) return;
  QTimer::singleShot(0, [] { warm(0); });
}

}  // namespace chat_text_warm_up
