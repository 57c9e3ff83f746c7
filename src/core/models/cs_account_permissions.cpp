/*
 * Reads an operator's permission flags for an account from loosely typed JSON and writes them back
 * as JSON or as a QVariantMap. Reading goes through readBool flag by flag, because some flags have
 * a fallback of their own; both writers walk the kFlags table. A new flag therefore needs a line
 * in fromJson and an entry in kFlags.
 */
#include "core/models/cs_account_permissions.h"

#include <cmath>

#include "core/models/user_info.h"

namespace {
// Pairs a wire key with a pointer to the member that holds it, so one loop can serve every flag in
// the table.
struct FlagKey {
  const char *key;
  bool CSAccountPermissions::*field;
};
// Wire order.
constexpr FlagKey kFlags[] = {
    {"can_view_messages", &CSAccountPermissions::canViewMessages},
    {"can_send_messages", &CSAccountPermissions::canSendMessages},
    {"can_delete_dm_messages", &CSAccountPermissions::canDeleteDMMessages},
    {"can_delete_dm_conversations", &CSAccountPermissions::canDeleteDMConversations},
    {"can_add_conversations", &CSAccountPermissions::canAddConversations},
    {"can_view_account_info", &CSAccountPermissions::canViewAccountInfo},
    {"can_edit_account_info", &CSAccountPermissions::canEditAccountInfo},
    {"can_update_account_profile", &CSAccountPermissions::canUpdateAccountProfile},
    {"can_edit_contact_card", &CSAccountPermissions::canEditContactCard},
    {"can_view_statistics", &CSAccountPermissions::canViewStatistics},
    {"can_export_data", &CSAccountPermissions::canExportData},
    {"can_manage_quick_replies", &CSAccountPermissions::canManageQuickReplies},
    {"can_use_translation", &CSAccountPermissions::canUseTranslation},
    {"can_use_auto_reply", &CSAccountPermissions::canUseAutoReply},
    {"can_manage_operators", &CSAccountPermissions::canManageOperators},
    {"can_view_all_conversations", &CSAccountPermissions::canViewAllConversations},
};
}  // namespace

// The fallback covers more than a missing key: a null map, a JSON null, NaN and an unknown word
// such as "maybe" give it too.
bool CSAccountPermissions::readBool(const json::object *map, std::string_view key, bool fallbackWhenMissing) {
  if (!map) return fallbackWhenMissing;
  const json::value *v = json::find(*map, key);
  if (!v) return fallbackWhenMissing;
  switch (v->kind()) {
    case boost::json::kind::bool_:
      return v->get_bool();
    case boost::json::kind::int64:
      return v->get_int64() != 0;
    case boost::json::kind::uint64:
      return v->get_uint64() != 0;
    case boost::json::kind::double_: {
      const double d = v->get_double();
      if (std::isnan(d)) return fallbackWhenMissing;
      // Only the integer part counts: 0.5 is false, -1.5 is true.
      return std::trunc(d) != 0.0;
    }
    default:
      break;
  }
  // Null is given a word that neither list below contains, so it ends at the fallback. Text is
  // lower-cased first, so "YES" and "On" are true.
  const QString word = v->is_null() ? QStringLiteral("null") : UserInfo::asText(v).toLower();
  if (word == u"1" || word == u"true" || word == u"yes" || word == u"on") return true;
  if (word == u"0" || word == u"false" || word == u"no" || word == u"off") return false;
  return fallbackWhenMissing;
}

// Flags that serve as another's fallback must be read before it. With a null map, canUseAutoReply
// comes out true.
CSAccountPermissions CSAccountPermissions::fromJson(const json::object *map) {
  CSAccountPermissions p;
  p.canViewMessages = readBool(map, "can_view_messages");
  p.canSendMessages = readBool(map, "can_send_messages");
  p.canDeleteDMMessages = readBool(map, "can_delete_dm_messages");
  p.canDeleteDMConversations = readBool(map, "can_delete_dm_conversations");
  // Follows the send right when the key is missing: {"can_send_messages": 1} alone allows adding
  // conversations too. An explicit false still forbids it.
  p.canAddConversations = readBool(map, "can_add_conversations", p.canSendMessages);
  p.canViewAccountInfo = readBool(map, "can_view_account_info");
  p.canEditAccountInfo = readBool(map, "can_edit_account_info");
  // Falls back to the account edit right read just above, in the same way.
  p.canUpdateAccountProfile = readBool(map, "can_update_account_profile", p.canEditAccountInfo);
  p.canEditContactCard = readBool(map, "can_edit_contact_card");
  p.canViewStatistics = readBool(map, "can_view_statistics");
  p.canExportData = readBool(map, "can_export_data");
  p.canManageQuickReplies = readBool(map, "can_manage_quick_replies");
  p.canUseTranslation = readBool(map, "can_use_translation");
  p.canUseAutoReply = readBool(map, "can_use_auto_reply", true);
  p.canManageOperators = readBool(map, "can_manage_operators");
  p.canViewAllConversations = readBool(map, "can_view_all_conversations");
  return p;
}

// Writes plain booleans under each key in the table, so a value read as 1 or "yes" goes out as
// true.
json::object CSAccountPermissions::toJson() const {
  json::object o;
  for (const FlagKey &f : kFlags) o[f.key] = this->*f.field;
  return o;
}

// QVariantMap sorts by key, so the table's order is not kept here.
QVariantMap CSAccountPermissions::toVariantMap() const {
  QVariantMap m;
  for (const FlagKey &f : kFlags) m.insert(QString::fromLatin1(f.key), this->*f.field);
  return m;
}
