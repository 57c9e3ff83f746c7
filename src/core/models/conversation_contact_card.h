#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <boost/json.hpp>
#include <optional>

// The shared customer card that the backend keeps for one peer of one managed TikTok
// account, as it travels between the backend and the workstation. Every operator serving the
// account sees and edits the same card; every save carries the card version the operator
// last loaded, and the backend refuses a save made against an older one (409 with the card
// it holds now under `latest`).
//
// All records are values made by their readers (`fromJson`, which never fail whatever the
// input: the tolerant rules are in core/json/contact_card_readers.h); only the draft is made
// by hand (the panel's form). A text field is never absent: a missing value reads "".
// Moments read from a text with a zone are held in UTC, without one as local time, and are
// always written back as a UTC instant with "Z".

// What the signed-in operator may do with the card. The default (both false) is the panel's
// starting value.
struct ConversationContactCardPermissions {
  bool canViewProfile = false;
  bool canEditProfile = false;

  // An object's `can_view_profile` / `can_edit_profile` as flags; anything else both false.
  static ConversationContactCardPermissions fromJson(const boost::json::value *v);
  bool operator==(const ConversationContactCardPermissions &) const = default;
};

// One choice of a select field.
struct ConversationContactCardFieldOption {
  QString label;    // Chinese
  QString labelEn;  // English
  QString value;    // the code stored in the card

  static ConversationContactCardFieldOption fromJson(const boost::json::value *v);
  bool operator==(const ConversationContactCardFieldOption &) const = default;
};

// One field of the card's layout, as an administrator defines it on the backend. A system
// field shows a card field (its key is one of the sixteen draft keys besides
// `custom_field_values`); a custom field keeps its value in `custom_field_values` under its key.
struct ConversationContactCardFieldDefinition {
  qint64 id = 0;
  QString fieldKey;
  QString fieldLabel;
  QString fieldType;  // text, textarea, number, single_select, multi_select, datetime, boolean; others kept
  QString sectionKey;  // basic, contact, opportunity, followup
  bool isSystem = false;
  bool isVisible = false;
  bool isEnabled = false;
  bool isRequired = false;
  qint64 sortOrder = 0;
  QString placeholder;
  QString placeholderEn;
  QString helpText;
  QString helpTextEn;
  QString fieldLabelEn;
  QList<ConversationContactCardFieldOption> options;

  // Shown in the form and part of a saved draft's custom values.
  bool isActive() const { return isVisible && isEnabled; }
  static ConversationContactCardFieldDefinition fromJson(const boost::json::value *v);
  bool operator==(const ConversationContactCardFieldDefinition &) const = default;
};

// The editable part of a card: what a save sends. `customFieldValues` holds per custom field
// a text (text, textarea, number, single choice), a list of texts (multi choice), an ISO 8601
// text or null (date-time), a flag (boolean), or for a type this client does not know the
// value exactly as the backend sent it.
struct ConversationContactCardDraft {
  QString cardName;
  QString gender;
  std::optional<qint64> age;
  QString lifecycleStage;
  QString intentLevel;
  QString preferredLanguage;
  QString regionLabel;
  QString contactPlatform;
  QString contactValue;
  QString sourceChannel;
  QStringList interestedProducts;
  QStringList tags;
  boost::json::object customFieldValues;
  QString budgetNote;
  std::optional<QDateTime> nextFollowUpAt;
  QString followUpSummary;
  QString internalNote;

  // The seventeen keys, in this order: card_name, gender, age (integer or null),
  // lifecycle_stage, intent_level, preferred_language, region_label, contact_platform,
  // contact_value, source_channel, interested_products, tags, custom_field_values,
  // budget_note, next_follow_up_at (UTC ISO 8601 text with "Z", or null),
  // follow_up_summary, internal_note. Texts go out as held.
  boost::json::object toJson() const;
  // The draft with every text "", no age, empty lists and map, no follow-up moment.
  static const ConversationContactCardDraft &empty();
};

// The card's values (all empty when no card exists yet).
struct ConversationContactCard {
  QString participantUserId;
  QString cardName;
  QString gender;
  std::optional<qint64> age;
  QString lifecycleStage;
  QString intentLevel;
  QString preferredLanguage;
  QString regionLabel;
  QString contactPlatform;
  QString contactValue;
  QString sourceChannel;
  QStringList interestedProducts;
  QStringList tags;
  boost::json::object customFieldValues;  // as received
  QString budgetNote;
  std::optional<QDateTime> nextFollowUpAt;
  QString followUpSummary;
  QString internalNote;
  qint64 version = 0;
  std::optional<QDateTime> updatedAt;

  // Reads an object; anything else reads as an empty object.
  static ConversationContactCard fromJson(const boost::json::value *v);
  ConversationContactCardDraft toDraft() const;
};

// One answer of the card endpoint: the GET reply, the PUT reply, and `latest` of a conflict.
struct ConversationContactCardResponse {
  ConversationContactCardPermissions permissions;
  bool exists = false;
  QList<ConversationContactCardFieldDefinition> fieldDefinitions;
  ConversationContactCard card;
  QString updatedByDisplayName;

  static ConversationContactCardResponse fromJson(const boost::json::object &o);
};

namespace contact_card {

// The PUT body: `account_id`, `version` (a negative one sent as 0), then the draft's keys.
boost::json::object saveBody(const QString &accountId, qint64 version, const ConversationContactCardDraft &draft);

}  // namespace contact_card
