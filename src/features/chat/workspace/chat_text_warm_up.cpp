#include "features/chat/workspace/chat_text_warm_up.h"

#include <QCoreApplication>
#include <QFont>
#include <QList>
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
  // The theme's family, or the window's default font (texts that name no family).
  bool themeFamily = true;
};

// A tile's name, its initial and its preview, and a message's text; then the message rows'
// own styles: the time, the day's pill and the delivery line (11), the markers and the
// unread divider (11 demibold), cards and status words (12 and 13, medium and demibold),
// "show more" (13), a text the row cannot show (14 italic), card and menu titles (14
// demibold), the rows' bold labels (12 bold), the avatar's initial (16 black); and the
// delivery line's labels in the default font (11 and 12 bold, 12).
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
    {14, QFont::DemiBold, false, false},
    {12, QFont::Bold, false, false},
    {16, QFont::Black, false, false},
    {11, QFont::Bold, false, false, false},
    {12, QFont::Bold, false, false, false},
    {12, QFont::Normal, false, false, false},
};

// What a step lays out in its style. Qt looks fallbacks up per script, and a symbol after
// Chinese text (a name like "张慧敏☕") counts as Chinese, so each script is warmed.
//
// A character none of the style's faces has sends Qt down the system's fallback faces, one
// fontconfig match per face, until one has it; the matches are kept (for the style and
// script), so a later character that stands further down the list goes on from there. The
// walk to the colour emoji (the longest one, some 150 faces on a desktop with the Noto
// families) is taken in three legs: a star (U+2B50, in the second symbol face, about a
// ninth of the way), Ophiuchus (U+26CE, in the first symbol face, about two fifths), then
// sparkles (U+2728, the emoji). The emoji collection has all three, so where a symbol face
// is missing a leg ends at the emoji at the latest: no leg walks further than the whole
// walk did.
enum class Part {
  // The style's own faces: letters, digits and a Chinese character (the rows' own texts).
  OwnFaces,
  // The same with a coffee cup (U+2615), which the first fallback faces hold.
  FacesAndSymbols,
  // The legs of the walk to the emoji: the first after a letter and after Chinese, the
  // second (longer) after a letter, then after Chinese.
  ToTheNearSymbols,
  ToTheFarSymbolsAfterLatin,
  ToTheFarSymbolsAfterChinese,
  // The last leg, and a smile (U+1F60A), after a letter; then after Chinese.
  EmojiAfterLatin,
  EmojiAfterChinese,
};

struct Step {
  int style;
  Part part;
};

QList<Step> steps() {
  QList<Step> list;
  for (int style = 0; style < int(std::size(kStyles)); ++style) {
    if (!kStyles[style].customerText) {
      list.append({style, Part::OwnFaces});
      continue;
    }
    for (const Part part : {Part::FacesAndSymbols, Part::ToTheNearSymbols, Part::ToTheFarSymbolsAfterLatin,
                            Part::ToTheFarSymbolsAfterChinese, Part::EmojiAfterLatin, Part::EmojiAfterChinese})
      list.append({style, part});
  }
  return list;
}

// The printable ASCII characters: the first layout of each character in a style loads its
// glyph's metrics, and times, dates, counts and the Latin text of messages draw from these.
QString printableAscii() {
  QString text;
  for (char c = 0x20; c < 0x7F; ++c) text += QLatin1Char(c);
  return text;
}

// "中" is U+4E2D.
QString textOf(Part part) {
  switch (part) {
  case Part::OwnFaces:
    return printableAscii() + QString::fromUtf8(" \xE4\xB8\xAD" "1");
  case Part::FacesAndSymbols:
    return printableAscii() + QString::fromUtf8("\xE2\x98\x95 \xE4\xB8\xAD\xE2\x98\x95");
  case Part::ToTheNearSymbols:
    return QString::fromUtf8("a\xE2\xAD\x90 \xE4\xB8\xAD\xE2\xAD\x90");
  case Part::ToTheFarSymbolsAfterLatin:
    return QString::fromUtf8("a\xE2\x9B\x8E");
  case Part::ToTheFarSymbolsAfterChinese:
    return QString::fromUtf8("\xE4\xB8\xAD\xE2\x9B\x8E");
  case Part::EmojiAfterLatin:
    return QString::fromUtf8("a\xE2\x9C\xA8\xF0\x9F\x98\x8A");
  case Part::EmojiAfterChinese:
    return QString::fromUtf8("\xE4\xB8\xAD\xE2\x9C\xA8\xF0\x9F\x98\x8A");
  }
  return {};
}

QFont fontOf(const TextStyle &style) {
  QFont font = style.themeFamily ? QFont(QString::fromLatin1(AppTheme::kFontFamily)) : QFont();
  font.setPixelSize(style.pixelSize);
  font.setWeight(style.weight);
  font.setItalic(style.italic);
  return font;
}

void layOut(const QString &text, const QFont &font) {
  QTextLayout layout(text, font);
  layout.beginLayout();
  layout.createLine();
  layout.endLayout();
}

// A step a frame: each is its own turn of the event loop with a frame's time between them,
// so that none adds to another's and the window draws and takes input in between.
constexpr int kStepIntervalMs = 16;

std::atomic_int taken{0};

void take(int index) {
  static const QList<Step> all = steps();
  if (index >= all.size()) return;
  const Step step = all.at(index);
  layOut(textOf(step.part), fontOf(kStyles[step.style]));
  taken.store(index + 1);
  if (index + 1 < all.size())
    QTimer::singleShot(kStepIntervalMs, QCoreApplication::instance(), [index] { take(index + 1); });
}

}  // namespace

bool schedule() {
  static std::atomic_bool scheduled{false};
  if (!QCoreApplication::instance() || scheduled.exchange(true)) return false;
  QTimer::singleShot(kStepIntervalMs, QCoreApplication::instance(), [] { take(0); });
  return true;
}

int stepCount() { return int(steps().size()); }

int stepsTaken() { return taken.load(); }

}  // namespace chat_text_warm_up
