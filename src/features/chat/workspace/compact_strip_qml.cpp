/*
 * Bridges the pure rules of `compact_strip` to QML, holding no state of its own. QML passes plain
 * numbers, so a negative width, extent or count becomes `nullopt` on the way in, and an empty
 * scroll target becomes -1 on the way out. The hover class feeds the card's rectangle and the
 * popover's size into the same rules to place the popover.
 */
#include "features/chat/workspace/compact_strip_qml.h"

#include "features/chat/workspace/compact_strip_rules.h"
#include "features/chat/conversation_list/conversation_tile_rules.h"

namespace {

// Zero stays a real extent (laid out, nothing to scroll); only values below 0 turn into `nullopt`.
std::optional<double> extentOf(qreal maxExtent) {
  return maxExtent < 0 ? std::nullopt : std::optional<double>(maxExtent);
}

}  // namespace

QVariantMap CompactStripRules::metrics(qreal width, qreal textScale) const {
  const compact_strip::Metrics m =
      compact_strip::resolve(width < 0 ? std::nullopt : std::optional<double>(width), textScale);
  // QML looks the values up by these strings, so renaming a key breaks its readers without a
  // compile error.
  return {{QStringLiteral("compact"), m.compact},
          {QStringLiteral("stripHeight"), m.stripHeight},
          {QStringLiteral("cardWidth"), m.cardWidth},
          {QStringLiteral("horizontalInset"), m.horizontalInset},
          {QStringLiteral("trailingReserve"), m.trailingReserve},
          {QStringLiteral("cardSpacing"), m.cardSpacing},
          {QStringLiteral("cardPaddingX"), m.cardPaddingX},
          {QStringLiteral("cardPaddingY"), m.cardPaddingY},
          {QStringLiteral("avatarRadius"), m.avatarRadius},
          {QStringLiteral("avatarGap"), m.avatarGap},
          {QStringLiteral("previewGap"), m.previewGap},
          {QStringLiteral("previewMaxLines"), m.previewMaxLines},
          {QStringLiteral("nameFontSize"), m.nameFontSize},
          {QStringLiteral("previewFontSize"), m.previewFontSize},
          {QStringLiteral("previewLineHeight"), m.previewLineHeight}};
}

QVariantMap CompactStripRules::affordance(qreal maxExtent, qreal offset) const {
  const compact_strip::Affordance a = compact_strip::affordance(extentOf(maxExtent), offset);
  return {{QStringLiteral("overflows"), a.overflows},
          {QStringLiteral("canScrollBack"), a.canScrollBack},
          {QStringLiteral("canScrollForward"), a.canScrollForward}};
}

qreal CompactStripRules::stepTarget(qreal maxExtent, qreal offset, qreal viewport, qreal width, bool backwards) const {
  // A text scale of 1.0 is enough here: the step reads only the card's width and spacing, which
  // `resolve` picks by width alone.
  const auto t = compact_strip::stepTarget(extentOf(maxExtent), offset, viewport,
                                           compact_strip::resolve(width < 0 ? std::nullopt : std::optional<double>(width), 1.0),
                                           backwards);
  // -1 cannot be mistaken for a target, because real targets are clamped to 0 or more.
  return t ? *t : -1;
}

qreal CompactStripRules::wheelTarget(qreal maxExtent, qreal offset, qreal dx, qreal dy) const {
  const auto t = compact_strip::wheelTarget(extentOf(maxExtent), offset, dx, dy);
  return t ? *t : -1;
}

QString CompactStripRules::chipLabel(const QString &label, qint64 count) const {
  return compact_strip::chipLabel(label, count < 0 ? std::nullopt : std::optional<qint64>(count));
}

QString CompactStripRules::searchChipLabel(const QString &searchQuery, const QString &) const {
  return compact_strip::searchChipLabel(searchQuery);
}

QRectF CompactCardHover::placePopover(const QRectF &card, const QSizeF &window) const {
  // The size comes first: whether the popover fits below, above or beside the card depends on it.
  const QSizeF size = conversation_tile::popoverSize(window, hasProfile());
  return {compact_strip::popoverPosition(card, size, window), size};
}
