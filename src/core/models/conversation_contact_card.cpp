/*
 * Reads the backend's contact card answer into records and turns an edited draft into the body of
 * a save. ConversationContactCardResponse::fromJson drives the reading and hands each part to that
 * record's own reader; input of the wrong shape ends up as an empty object or list. On the way
 * back, toDraft copies the editable part of the card, and saveBody joins the draft's JSON with the
 * account and version.
 */
#include "core/models/conversation_contact_card.h"

#include "core/json/contact_card_readers.h"
#include "core/json/json.h"

namespace bj = boost::json;
using card_json::member;

namespace {

// Returns a reference either into v or to a static empty object, so no copy is made, but v must
// outlive its use. Readers can then look up keys without checking the shape first.
const bj::object &objectOrEmpty(const bj::value *v) {
  static const bj::object empty;
  return v && v->is_object() ? v->get_object() : empty;
}

QString textOf(const bj::object &o, std::string_view key) { return card_json::text(member(o, key)); }

bj::array textArray(const QStringList &list) {
  bj::array out;
  out.reserve(size_t(list.size()));
  for (const QString &t : list) out.push_back(json::str(t));
  return out;
}

}  // namespace

ConversationContactCardPermissions ConversationContactCardPermissions::fromJson(const bj::value *v) {
  const std::optional<bj::object> o = card_json::map(v);
  if (!o) return {};
  // Filled by position: the order must match the members, view before edit. Both are bools, so a
  // swap would still compile.
  return {card_json::flag(member(*o, "can_view_profile")), card_json::flag(member(*o, "can_edit_profile"))};
}

ConversationContactCardFieldOption ConversationContactCardFieldOption::fromJson(const bj::value *v) {
  const bj::object &o = objectOrEmpty(v);
  // Also filled by position, in the order label, labelEn, value; reordering the members would mix
  // the texts without a compile error.
  return {textOf(o, "label"), textOf(o, "label_en"), textOf(o, "value")};
}

ConversationContactCardFieldDefinition ConversationContactCardFieldDefinition::fromJson(const bj::value *v) {
  const bj::object &o = objectOrEmpty(v);
  ConversationContactCardFieldDefinition d;
  d.id = card_json::integer(member(o, "id"));
  d.fieldKey = textOf(o, "field_key");
  d.fieldLabel = textOf(o, "field_label");
  d.fieldType = textOf(o, "field_type");
  d.sectionKey = textOf(o, "section_key");
  d.isSystem = card_json::flag(member(o, "is_system"));
  d.isVisible = card_json::flag(member(o, "is_visible"));
  d.isEnabled = card_json::flag(member(o, "is_enabled"));
  d.isRequired = card_json::flag(member(o, "is_required"));
  d.sortOrder = card_json::integer(member(o, "sort_order"));
  d.placeholder = textOf(o, "placeholder");
  d.placeholderEn = textOf(o, "placeholder_en");
  d.helpText = textOf(o, "help_text");
  d.helpTextEn = textOf(o, "help_text_en");
  d.fieldLabelEn = textOf(o, "field_label_en");
  if (const bj::value *options = member(o, "options"); options && options->is_array()) {
    // An element that is not an object still adds an option, with empty texts, so the list keeps
    // the length of the array.
    for (const bj::value &e : options->get_array()) d.options.append(ConversationContactCardFieldOption::fromJson(&e));
  }
  return d;
}

bj::object ConversationContactCardDraft::toJson() const {
  bj::object o;
  o.reserve(17);
  o["card_name"] = json::str(cardName);
  o["gender"] = json::str(gender);
  // An unset age goes out as null, which keeps it apart from an age of 0.
  o["age"] = age ? bj::value(*age) : bj::value(nullptr);
  o["lifecycle_stage"] = json::str(lifecycleStage);
  o["intent_level"] = json::str(intentLevel);
  o["preferred_language"] = json::str(preferredLanguage);
  o["region_label"] = json::str(regionLabel);
  o["contact_platform"] = json::str(contactPlatform);
  o["contact_value"] = json::str(contactValue);
  o["source_channel"] = json::str(sourceChannel);
  o["interested_products"] = textArray(interestedProducts);
  o["tags"] = textArray(tags);
  // Written without any normalising here; contact_card_draft::customDraft builds values in the
  // form a save expects.
  o["custom_field_values"] = customFieldValues;
  o["budget_note"] = json::str(budgetNote);
  // A moment that is set but invalid is also sent as null, so formatMoment only gets valid ones.
  o["next_follow_up_at"] = nextFollowUpAt && nextFollowUpAt->isValid()
                               ? json::str(card_json::formatMoment(*nextFollowUpAt))
                               : bj::value(nullptr);
  o["follow_up_summary"] = json::str(followUpSummary);
  o["internal_note"] = json::str(internalNote);
  return o;
}

// The same object is returned on each call and lives until the program ends, so callers may keep
// the reference.
const ConversationContactCardDraft &ConversationContactCardDraft::empty() {
  static const ConversationContactCardDraft draft;
  return draft;
}

ConversationContactCard ConversationContactCard::fromJson(const bj::value *v) {
  const bj::object &o = objectOrEmpty(v);
  ConversationContactCard c;
  c.participantUserId = textOf(o, "participant_user_id");
  c.cardName = textOf(o, "card_name");
  c.gender = textOf(o, "gender");
  // Read as optional so that a card without an age differs from one with age 0; toDraft and the
  // draft's toJson carry that difference through to the save.
  c.age = card_json::optionalInt(member(o, "age"));
  c.lifecycleStage = textOf(o, "lifecycle_stage");
  c.intentLevel = textOf(o, "intent_level");
  c.preferredLanguage = textOf(o, "preferred_language");
  c.regionLabel = textOf(o, "region_label");
  c.contactPlatform = textOf(o, "contact_platform");
  c.contactValue = textOf(o, "contact_value");
  c.sourceChannel = textOf(o, "source_channel");
  c.interestedProducts = card_json::textList(member(o, "interested_products"));
  c.tags = card_json::textList(member(o, "tags"));
  // Anything that does not read as a map becomes an empty one, so later lookups by field key
  // simply find nothing.
  c.customFieldValues = card_json::map(member(o, "custom_field_values")).value_or(bj::object());
  c.budgetNote = textOf(o, "budget_note");
  c.nextFollowUpAt = card_json::moment(member(o, "next_follow_up_at"));
  c.followUpSummary = textOf(o, "follow_up_summary");
  c.internalNote = textOf(o, "internal_note");
  c.version = card_json::integer(member(o, "version"));
  c.updatedAt = card_json::moment(member(o, "updated_at"));
  return c;
}

// Leaves out participantUserId, version and updatedAt, which are not editable. The caller must
// keep the version itself, because saveBody takes it as a separate argument. The custom values are
// copied as received; contact_card_draft::heldCustomValues is what normalises them.
ConversationContactCardDraft ConversationContactCard::toDraft() const {
  ConversationContactCardDraft d;
  d.cardName = cardName;
  d.gender = gender;
  d.age = age;
  d.lifecycleStage = lifecycleStage;
  d.intentLevel = intentLevel;
  d.preferredLanguage = preferredLanguage;
  d.regionLabel = regionLabel;
  d.contactPlatform = contactPlatform;
  d.contactValue = contactValue;
  d.sourceChannel = sourceChannel;
  d.interestedProducts = interestedProducts;
  d.tags = tags;
  d.customFieldValues = customFieldValues;
  d.budgetNote = budgetNote;
  d.nextFollowUpAt = nextFollowUpAt;
  d.followUpSummary = followUpSummary;
  d.internalNote = internalNote;
  return d;
}

ConversationContactCardResponse ConversationContactCardResponse::fromJson(const bj::object &o) {
  ConversationContactCardResponse r;
  r.permissions = ConversationContactCardPermissions::fromJson(member(o, "permissions"));
  r.exists = card_json::flag(member(o, "exists"));
  // A missing or wrongly typed list leaves no definitions. As with options, each array element
  // gives one entry, in the order received.
  if (const bj::value *defs = member(o, "field_definitions"); defs && defs->is_array()) {
    r.fieldDefinitions.reserve(qsizetype(defs->get_array().size()));
    for (const bj::value &e : defs->get_array())
      r.fieldDefinitions.append(ConversationContactCardFieldDefinition::fromJson(&e));
  }
  // Read whatever exists says: a missing card becomes an empty record, so callers must look at
  // exists to tell an absent card from a blank one.
  r.card = ConversationContactCard::fromJson(member(o, "card"));
  r.updatedByDisplayName = textOf(o, "updated_by_display_name");
  return r;
}

namespace contact_card {

bj::object saveBody(const QString &accountId, qint64 version, const ConversationContactCardDraft &draft) {
  bj::object body;
  body["account_id"] = json::str(accountId);
  body["version"] = version < 0 ? 0 : version;
  // The temporary object from toJson lives until the loop ends, so its entries can be referenced
  // directly. No draft key is named account_id or version, so the two values set above are not
  // overwritten.
  for (auto &entry : draft.toJson()) body[entry.key()] = entry.value();
  return body;
}

}  // namespace contact_card
