#pragma once

#include <QVariantMap>

#include "core/json/json.h"

// The sixteen permission flags the backend sends with the operator's profile. A value
// type: read once from the "permissions" map and compared by value.
struct CSAccountPermissions {
  bool canViewMessages = false;
  bool canSendMessages = false;
  bool canDeleteDMMessages = false;
  bool canDeleteDMConversations = false;
  bool canAddConversations = false;
  bool canViewAccountInfo = false;
  bool canEditAccountInfo = false;
  bool canUpdateAccountProfile = false;
  bool canEditContactCard = false;
  bool canViewStatistics = false;
  bool canExportData = false;
  bool canManageQuickReplies = false;
  bool canUseTranslation = false;
  bool canUseAutoReply = false;
  bool canManageOperators = false;
  bool canViewAllConversations = false;

  // Reads the flags from a permissions map (nullptr: no map). Missing or unreadable
  // flags are false, except: can_add_conversations falls back to the value read for
  // can_send_messages, can_update_account_profile to can_edit_account_info, and
  // can_use_auto_reply to true.
  static CSAccountPermissions fromJson(const json::object *map);
  // The set answered while nobody is signed in: every flag false, auto reply included.
  static CSAccountPermissions none() { return {}; }

  // The sixteen keys in wire order with their values.
  json::object toJson() const;
  QVariantMap toVariantMap() const;

  // The tolerant boolean of one permission key: booleans as they are, numbers by their
  // value truncated toward zero, texts "1/true/yes/on" and "0/false/no/off" (trimmed,
  // any case); anything else — a missing key, null, an unknown word — is the fallback.
  static bool readBool(const json::object *map, std::string_view key, bool fallbackWhenMissing = false);

  friend bool operator==(const CSAccountPermissions &, const CSAccountPermissions &) = default;
};
