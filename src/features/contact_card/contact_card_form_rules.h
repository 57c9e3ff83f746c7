#pragma once

#include <QList>
#include <algorithm>
#include <QString>

#include "core/models/conversation_contact_card.h"

// The contact card form's layout rules: which fields each section shows and in which order,
// how fields pair up into rows, and the widths at which the panel's parts change form.
namespace contact_card_form {

using Definition = ConversationContactCardFieldDefinition;

// The four sections, in this order.
inline const QStringList &sectionKeys() {
  static const QStringList keys{QStringLiteral("basic"), QStringLiteral("contact"), QStringLiteral("opportunity"),
                                QStringLiteral("followup")};
  return keys;
}

// The visible and enabled fields of a section (exact key), by sort order, a system field
// before a custom one on a tie, then the lower id.
QList<Definition> fieldsForSection(const QList<Definition> &definitions, const QString &sectionKey);
// Puts contact_platform and source_channel side by side where contact_value stood, when all
// three are there: [platform, value, source, X] -> [platform, source, value, X].
QList<Definition> arrangeForMiniRows(QList<Definition> definitions);
// A field that may share a row: system gender, age, lifecycle_stage, preferred_language,
// region_label, contact_platform, source_channel; custom number, single_select, boolean.
bool isHalfWidth(const Definition &definition);

// One row of a section: one field at full width, or a left and an optional right half.
struct Row {
  int left = -1;
  int right = -1;  // -1: none
  bool full = false;
  bool operator==(const Row &) const = default;
};
// The rows of a section's (arranged) fields: one column puts each on a full row; two columns
// pair half-width fields, a full-width one first closing a pending half.
QList<Row> rows(const QList<Definition> &definitions, bool twoColumns);

// Two columns when the section card is at least 230 px wide.
inline bool twoColumns(double sectionWidth) { return std::max(sectionWidth - 22.0, 0.0) >= 208.0; }
// The intent chips keep their width from 220 px; below, two to a row of this width.
inline double intentChipWidth(double width) { return width >= 220 ? -1 : std::max((width - 4.0) / 2.0, 0.0); }
// The bottom bar: the save button's text from 244 px, the status message line from 272 px.
inline bool saveButtonHasText(double width) { return width >= 244; }
inline bool showsStatusMessage(double width) { return width >= 272; }
// The summary card: the badge beside the name from 282 px, the narrow card below 272 px.
inline bool summaryBadgeInline(double width) { return width >= 282; }
inline bool summaryNarrow(double width) { return width < 272; }
// The chip editor's text button from 254 px; the clear control's plain icon from 250 px.
inline bool chipAddHasText(double width) { return width >= 254; }
inline bool clearIsPlainIcon(double width) { return width >= 250; }

}  // namespace contact_card_form
