#include "features/chat/workspace/chat_text_warm_up.h"

#include <QCoreApplication>
#include <QFont>
#include <QGlyphRun>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QTextLayout>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cmath>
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
  // A message's text: the theme's family with the colour emoji font after it
  // (AppTheme::customerTextFont), as the bubble draws it.
  bool colourEmoji = false;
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
    {14, QFont::Normal, false, true, true, true},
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
  // Frequent Chinese characters drawn (Step::from, Step::count).
  FrequentHan,
};

// The Chinese characters rows most likely show: the most frequent characters of written
// Chinese, most frequent first (these five hundred make up about three quarters of running
// text). Drawn in each style of kHanStyles, a hundred a step (3 to 5 ms a step on a desktop
// core, bench_message_rows prints the slowest idle frame), about 270 KiB a style.
constexpr char16_t kFrequentHan[] =
    u"的一是不了在人有我他这个们中来上大为和国地到以说时要就出会可也你对生能而子那得于着下自之年过发后作里"
    u"用道行所然家种事成方多经么去法学如都同现当没动面起看定天分还进好小部其些主样理心她本前开但因只从想实"
    u"日军者意无力它与长把机十民第公此已工使情明性知全三又关点正业外将两高间由问很最重并物手应战向头文体政"
    u"美相见被利什二等产或新己制身果加西斯月话合回特代内信表化老给世位次度门任常先海通教儿原东声提立及比员"
    u"解水名真论处走义各入几口认条平系气题活尔更别打女变四神总何电数安少报才结反受目太量再感建务做接必场件"
    u"计管期市直德资命山金指克许统区保至队形社便空决治展马科司五基眼书非则听白却界达光放强即像难且权思王象"
    u"完设式色路记南品住告类求据程北边死张该交规万取拉格望觉术领共确传师观清今切院让识候带导争运笑飞风步改"
    u"收根干造言联持组每济车亲极林服快办议往元英士证近失转夫令准布始怎呢存未远叫台单影具罗字爱击流备兵连调"
    u"深商算质团集百需价花党华城石级整府离况亚请技际约示复病息究线似官火断精满支视消越器容照须九增研写称企"
    u"八功吗包片史委乎查轻易早曾除农找装广显吧阿李标谈吃图念六引历首医局突专费号尽另周较注语仅考落青随选列";
constexpr int kFrequentHanCount = int(std::size(kFrequentHan)) - 1;
constexpr int kHanPerStep = 100;
// The styles the rows show Chinese in (indexes into kStyles): a message's text, the notice
// cards and status words (13), the rows' bold labels (12 bold), the time, day and delivery
// line (11), and the delivery line's labels in the default font (11 and 12 bold).
constexpr int kHanStyles[] = {3, 8, 12, 4, 14, 15};

struct Step {
  int style;
  Part part;
  // A step of frequent characters: the first of them and how many.
  int from = 0;
  int count = 0;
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
  for (const int style : kHanStyles)
    for (int from = 0; from < kFrequentHanCount; from += kHanPerStep)
      list.append({style, Part::FrequentHan, from, std::min(kHanPerStep, kFrequentHanCount - from)});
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
  case Part::FrequentHan:
    break;
  }
  return {};
}

QFont fontOf(const TextStyle &style) {
  QFont font = style.colourEmoji    ? AppTheme::customerTextFont(style.pixelSize)
               : style.themeFamily ? QFont(QString::fromLatin1(AppTheme::kFontFamily))
                                   : QFont();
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

// A layout loads its glyphs' metrics only. A text item's node then loads each glyph again and
// renders it, for its bounds, the first time the glyph is shown in that style: for a glyph of
// the CJK faces some 80,000 instructions, and about 130 of them fell in the first frame of a
// conversation's rows. Drawn here once, on whole pixels (where the node asks for them), into a
// picture that goes at once: the style's engine keeps the renderings for the process.
void draw(const QString &text, const QFont &font) {
  QTextLayout layout(text, font);
  layout.beginLayout();
  const QTextLine line = layout.createLine();
  layout.endLayout();
  const QList<QGlyphRun> runs = layout.glyphRuns();
  // Each glyph in a cell of its own.
  const int cell = int(std::ceil(line.height())) + 2;
  qsizetype glyphs = 0;
  for (const QGlyphRun &run : runs) glyphs += run.glyphIndexes().size();
  QImage picture(int(glyphs) * cell + 2, cell, QImage::Format_ARGB32_Premultiplied);
  if (picture.isNull()) return;
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  const double baseline = std::ceil(line.ascent()) + 1;
  qsizetype at = 0;
  for (QGlyphRun run : runs) {
    QList<QPointF> positions = run.positions();
    for (QPointF &position : positions) position = QPointF(1 + double(at++ * cell), baseline);
    run.setPositions(positions);
    painter.drawGlyphRun(QPointF(), run);
  }
}

// A step a frame: each is its own turn of the event loop with a frame's time between them,
// so that none adds to another's and the window draws and takes input in between.
constexpr int kStepIntervalMs = 16;

std::atomic_int taken{0};

void take(int index) {
  static const QList<Step> all = steps();
  if (index >= all.size()) return;
  const Step step = all.at(index);
  if (step.part == Part::FrequentHan)
    draw(QString::fromUtf16(kFrequentHan + step.from, step.count), fontOf(kStyles[step.style]));
  else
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
