/*
 * Brings custom field values into one form per field type and compares them in that form. A card's
 * raw values pass through heldCustomValues while they are being edited, then through customDraft
 * when a draft is made; customValuesEqual and draftsEqual tell whether anything changed. The
 * functions hold no state: the field definitions passed in decide which keys count and how each
 * value is read. The three custom value functions branch on the type separately, so a new field
 * type has to be handled in each.
 */
#include "core/models/contact_card_draft_rules.h"

#include "core/json/contact_card_readers.h"
#include "core/json/json.h"

namespace bj = boost::json;

namespace contact_card_draft {

namespace {

// A number field stays text throughout, so what was typed, such as "28.50", is not reformatted.
bool isTextType(const QString &type) {
  return type == u"text" || type == u"textarea" || type == u"number";
}

bj::array textArray(const QStringList &list) {
  bj::array out;
  for (const QString &t : list) out.push_back(json::str(t));
  return out;
}

std::optional<QDateTime> momentOf(const bj::value *v) { return card_json::moment(v); }

std::string keyOf(const ConversationContactCardFieldDefinition &d) { return d.fieldKey.toStdString(); }

}  // namespace

QStringList normalizeTexts(const QStringList &values) {
  QStringList out;
  for (const QString &v : values) {
    const QString t = v.trimmed();
    if (!t.isEmpty()) out.append(t);
  }
  return out;
}

QStringList normalizeTexts(const bj::value *list) { return card_json::textList(list); }

// Digits that overflow 64 bits also give none, because toLongLong then clears ok. " 28 " gives 28.
std::optional<qint64> parseAge(const QString &text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return std::nullopt;
  bool ok = false;
  const qint64 n = t.toLongLong(&ok, 10);
  if (!ok) return std::nullopt;
  return n;
}

bj::object heldCustomValues(const bj::object &cardValues,
                            const QList<ConversationContactCardFieldDefinition> &definitions) {
  bj::object held;
  for (const ConversationContactCardFieldDefinition &d : definitions) {
    // Only system fields are skipped. Inactive custom fields are held too; customDraft is the step
    // that drops them.
    if (d.isSystem) continue;
    const std::string key = keyOf(d);
    const bj::value *raw = card_json::member(cardValues, key);
    if (isTextType(d.fieldType) || d.fieldType == u"single_select") {
      held[key] = json::str(card_json::text(raw));
    } else if (d.fieldType == u"multi_select") {
      held[key] = textArray(normalizeTexts(raw));
    } else if (d.fieldType == u"datetime") {
      const auto m = momentOf(raw);
      // Both branches are wrapped in bj::value because the conditional operator needs one common
      // type. A missing or unreadable moment is held as null, so the key is still present.
      held[key] = m ? bj::value(json::str(card_json::formatMoment(*m))) : bj::value(nullptr);
    } else if (d.fieldType == u"boolean") {
      held[key] = card_json::flag(raw);
    } else if (raw) {
      held[key] = *raw;
    }
  }
  return held;
}

bj::object customDraft(const bj::object &held, const QList<ConversationContactCardFieldDefinition> &definitions) {
  bj::object out;
  for (const ConversationContactCardFieldDefinition &d : definitions) {
    if (d.isSystem || !d.isActive()) continue;
    const std::string key = keyOf(d);
    const bj::value *v = card_json::member(held, key);
    // The values go through the same readers as in heldCustomValues, so text changed since then is
    // normalised again before it is sent.
    if (isTextType(d.fieldType) || d.fieldType == u"single_select") {
      out[key] = json::str(card_json::text(v));
    } else if (d.fieldType == u"multi_select") {
      out[key] = textArray(normalizeTexts(v));
    } else if (d.fieldType == u"datetime") {
      const auto m = momentOf(v);
      out[key] = m ? bj::value(json::str(card_json::formatMoment(*m))) : bj::value(nullptr);
    } else if (d.fieldType == u"boolean") {
      out[key] = card_json::flag(v);
    } else if (v) {
      out[key] = *v;
    }
  }
  return out;
}

bool customValuesEqual(const bj::object &a, const bj::object &b,
                       const QList<ConversationContactCardFieldDefinition> &definitions) {
  // Only keys with an active custom definition are compared; a difference under another key does
  // not make the maps unequal.
  for (const ConversationContactCardFieldDefinition &d : definitions) {
    if (d.isSystem || !d.isActive()) continue;
    const std::string key = keyOf(d);
    const bj::value *x = card_json::member(a, key);
    const bj::value *y = card_json::member(b, key);
    if (d.fieldType == u"multi_select") {
      // Order counts: ["a", " b "] equals ["a", "b"] but not ["b", "a"].
      if (normalizeTexts(x) != normalizeTexts(y)) return false;
    } else if (d.fieldType == u"datetime") {
      const auto mx = momentOf(x), my = momentOf(y);
      // Two values without a moment are equal, so a null matches a missing key. The check also
      // makes it valid to dereference my on the next line once mx is set.
      if (mx.has_value() != my.has_value()) return false;
      if (mx && mx->toMSecsSinceEpoch() != my->toMSecsSinceEpoch()) return false;
    } else if (d.fieldType == u"boolean") {
      if (card_json::flag(x) != card_json::flag(y)) return false;
    } else if (card_json::text(x) != card_json::text(y)) {
      return false;
    }
  }
  return true;
}

bool draftsEqual(const ConversationContactCardDraft &a, const ConversationContactCardDraft &b,
                 const QList<ConversationContactCardFieldDefinition> &definitions) {
  auto sameMoment = [](const std::optional<QDateTime> &x, const std::optional<QDateTime> &y) {
    if (x.has_value() != y.has_value()) return false;
    return !x || x->toMSecsSinceEpoch() == y->toMSecsSinceEpoch();
  };
  // A member added to the draft must be added to this chain too, or an edit to it would go
  // unnoticed. Unlike multi_select values, interestedProducts and tags are compared without
  // trimming.
  return a.cardName == b.cardName && a.gender == b.gender && a.age == b.age && a.lifecycleStage == b.lifecycleStage &&
         a.intentLevel == b.intentLevel && a.preferredLanguage == b.preferredLanguage &&
         a.regionLabel == b.regionLabel && a.contactPlatform == b.contactPlatform &&
         a.contactValue == b.contactValue && a.sourceChannel == b.sourceChannel &&
         a.interestedProducts == b.interestedProducts && a.tags == b.tags &&
         customValuesEqual(a.customFieldValues, b.customFieldValues, definitions) && a.budgetNote == b.budgetNote &&
         sameMoment(a.nextFollowUpAt, b.nextFollowUpAt) && a.followUpSummary == b.followUpSummary &&
         a.internalNote == b.internalNote;
}

}  // namespace contact_card_draft
