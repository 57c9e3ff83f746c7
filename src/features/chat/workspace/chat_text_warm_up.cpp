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
};

// A tile's name, its initial and its preview, and a message's text.
constexpr TextStyle kStyles[] = {
    {14, QFont::Bold}, {18, QFont::Black}, {12, QFont::Normal}, {14, QFont::Normal}};

void warm(int index) {
  if (index >= int(std::size(kStyles))) return;
  QFont font(QString::fromLatin1(AppTheme::kFontFamily));
  font.setPixelSize(kStyles[index].pixelSize);
  font.setWeight(kStyles[index].weight);
  // A letter, a symbol and two emoji, then the same after a Chinese character: the theme font
  // and the fallbacks customers' text needs. Qt looks fallbacks up per script, and a symbol
  // after Chinese text (a name like "张慧敏☕") counts as Chinese, so each script is warmed.
  QTextLayout layout(QString::fromUtf8("a\xE2\x98\x95\xE2\x9C\xA8\xF0\x9F\x98\x8A "
                                       "\xE4\xB8\xAD\xE2\x98\x95\xE2\x9C\xA8\xF0\x9F\x98\x8A"),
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
