/*
 * Turns a card's field definitions into the rows a section shows, in three steps: filter and sort,
 * bring the platform and source fields together, then pair narrow fields. The functions keep no
 * state, and the rows name fields by index, so they are valid only with the very list they were
 * built from.
 */
#include "features/contact_card/contact_card_form_rules.h"

#include <algorithm>

namespace contact_card_form {

QList<Definition> fieldsForSection(const QList<Definition> &definitions, const QString &sectionKey) {
  QList<Definition> out;
  for (const Definition &d : definitions)
    if (d.sectionKey == sectionKey && d.isActive()) out.append(d);
  std::stable_sort(out.begin(), out.end(), [](const Definition &a, const Definition &b) {
    if (a.sortOrder != b.sortOrder) return a.sortOrder < b.sortOrder;
    if (a.isSystem != b.isSystem) return a.isSystem;
    return a.id < b.id;
  });
  return out;
}

QList<Definition> arrangeForMiniRows(QList<Definition> definitions) {
  auto indexOf = [&definitions](const char *key) {
    for (qsizetype i = 0; i < definitions.size(); ++i)
      if (definitions.at(i).fieldKey == QLatin1String(key)) return i;
    return qsizetype(-1);
  };
  if (definitions.size() < 2 || indexOf("contact_platform") < 0 || indexOf("source_channel") < 0 ||
      indexOf("contact_value") < 0)
    return definitions;
  // Each takeAt() shifts the later entries, so every index is looked up again. With [platform,
  // value, source, X], taking the platform leaves [value, source, X] and position 0; the pair then
  // goes in at 0 and 1.
  const Definition platform = definitions.takeAt(indexOf("contact_platform"));
  const qsizetype position = indexOf("contact_value");
  const Definition source = definitions.takeAt(indexOf("source_channel"));
  definitions.insert(position, platform);
  definitions.insert(position + 1, source);
  return definitions;
}

bool isHalfWidth(const Definition &d) {
  // A system field is judged by its key alone, whatever its type; a custom one by its type alone.
  if (d.isSystem) {
    static const QStringList half{QStringLiteral("gender"),           QStringLiteral("age"),
                                  QStringLiteral("lifecycle_stage"),  QStringLiteral("preferred_language"),
                                  QStringLiteral("region_label"),     QStringLiteral("contact_platform"),
                                  QStringLiteral("source_channel")};
    return half.contains(d.fieldKey);
  }
  return d.fieldType == u"number" || d.fieldType == u"single_select" || d.fieldType == u"boolean";
}

QList<Row> rows(const QList<Definition> &definitions, bool twoColumns) {
  QList<Row> out;
  if (!twoColumns) {
    for (int i = 0; i < definitions.size(); ++i) out.append(Row{i, -1, true});
    return out;
  }
  // Index of a half-width field still waiting for a partner, or -1. Half, half, full, half gives
  // (0, 1), full 2, then (3, -1) from the check after the loop.
  int pending = -1;
  for (int i = 0; i < definitions.size(); ++i) {
    if (isHalfWidth(definitions.at(i))) {
      if (pending < 0) {
        pending = i;
      } else {
        out.append(Row{pending, i, false});
        pending = -1;
      }
      continue;
    }
    if (pending >= 0) {
      out.append(Row{pending, -1, false});
      pending = -1;
    }
    out.append(Row{i, -1, true});
  }
  if (pending >= 0) out.append(Row{pending, -1, false});
  return out;
}

}  // namespace contact_card_form
