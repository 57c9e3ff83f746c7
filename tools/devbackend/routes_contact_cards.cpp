// Conversation contact cards: the shared customer card of a conversation's peer, its field
// layout and the operator's rights on it, saved with optimistic versioning.
//
//   GET .../cs-workstation/chat/conversations/:id/contact-card  ?account_id
//       -> {"permissions":{"can_view_profile","can_edit_profile"},"exists",
//           "field_definitions":[...],"card":{...},"updated_by_display_name", ...}
//   PUT .../cs-workstation/chat/conversations/:id/contact-card
//       {"account_id","version",...the seventeen draft keys}
//       -> the same reply with the saved card (version + 1); a version other than the
//          stored one -> 409 {"code","message","latest": <the reply as stored>}.
//       A save pushes `cs_chat_contact_card_updated` {account_id, conversation_id,
//       participant_user_id, card, version, updated_by_cs_account_id} to every client.
//   Cards are kept per account and peer: two conversations of one account with the same
//   peer share one card.
//
// In-process controls on the child object "devbackend.contact_cards": setPermissions,
// saveAsColleague (another operator's save, with its event), setFieldDefinitions (pushes
// `cs_contact_card_fields_updated`), cardVersion.
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPair>

#include "devbackend/demo_data.h"
#include "devbackend/json_util.h"
#include "devbackend/route_registry.h"
#include "devbackend/server.h"

namespace bj = boost::json;
namespace dj = devbackend::json;

namespace devbackend {

namespace {

// The only keys a PUT may write into a card. stored() starts each of them at null or at an empty
// container, and save() copies only these from the body, so account_id, version and the updated_*
// entries in the stored card can't be overwritten by a client. Sixteen are also system fields of
// the default layout; custom_field_values has no field of its own there.
const char *const kDraftKeys[] = {"card_name",          "gender",         "age",
                                  "lifecycle_stage",    "intent_level",   "preferred_language",
                                  "region_label",       "contact_platform", "contact_value",
                                  "source_channel",     "interested_products", "tags",
                                  "custom_field_values", "budget_note",   "next_follow_up_at",
                                  "follow_up_summary",  "internal_note"};

bj::object systemField(qint64 id, const char *key, const char *label, const char *labelEn, const char *type,
                       const char *section, qint64 sort) {
  // field_key and system_field_code both get `key`, which for the sixteen system fields is the
  // card's own key. A field starts out as a visible, optional system field without options, so
  // callers overwrite the entries that differ.
  return bj::object{{"id", id},           {"field_key", key},      {"field_label", label},
                    {"field_type", type}, {"section_key", section}, {"is_system", true},
                    {"system_field_code", key}, {"is_visible", true}, {"is_enabled", true},
                    {"is_required", false}, {"sort_order", sort},   {"placeholder", ""},
                    {"placeholder_en", ""}, {"help_text", ""},       {"help_text_en", ""},
                    {"field_label_en", labelEn}, {"options", bj::array()}};
}

bj::object option(const char *label, const char *labelEn, const char *value) {
  return bj::object{{"label", label}, {"label_en", labelEn}, {"value", value}};
}

// The demo layout: the sixteen system fields in their sections and five custom fields, one
// of them of a type the workstation does not know ("rating").
bj::array defaultDefinitions() {
  bj::array a;
  // sort_order runs in steps of ten and starts again in each section: basic ends at 50 and contact
  // begins at 10. It orders fields inside one section only.
  a.push_back(systemField(1, "card_name", "名片名称", "Card name", "text", "basic", 10));
  a.push_back(systemField(2, "gender", "性别", "Gender", "single_select", "basic", 20));
  a.push_back(systemField(3, "age", "年龄", "Age", "number", "basic", 30));
  a.push_back(systemField(4, "preferred_language", "偏好语言", "Preferred language", "text", "basic", 40));
  a.push_back(systemField(5, "region_label", "地区", "Region", "text", "basic", 50));
  a.push_back(systemField(6, "contact_platform", "联系平台", "Contact platform", "single_select", "contact", 10));
  a.push_back(systemField(7, "contact_value", "联系方式", "Contact detail", "text", "contact", 20));
  a.push_back(systemField(8, "source_channel", "来源渠道", "Source channel", "text", "contact", 30));
  a.push_back(systemField(9, "lifecycle_stage", "客户阶段", "Lifecycle stage", "single_select", "opportunity", 10));
  a.push_back(systemField(10, "intent_level", "意向等级", "Intent level", "single_select", "opportunity", 20));
  a.push_back(systemField(11, "interested_products", "意向产品", "Interested products", "multi_select", "opportunity", 30));
  a.push_back(systemField(12, "budget_note", "预算备注", "Budget note", "textarea", "opportunity", 40));
  a.push_back(systemField(13, "tags", "标签", "Tags", "multi_select", "followup", 10));
  a.push_back(systemField(14, "next_follow_up_at", "下次跟进", "Next follow-up", "datetime", "followup", 20));
  a.push_back(systemField(15, "follow_up_summary", "跟进摘要", "Follow-up summary", "textarea", "followup", 30));
  a.push_back(systemField(16, "internal_note", "内部备注", "Internal note", "textarea", "followup", 40));
  // The custom fields are built with the same helper and then switched to is_system false. Their
  // ids start at 101, clear of the system ids 1 to 16.
  bj::object tier = systemField(101, "customer_tier", "客户等级", "Customer tier", "single_select", "opportunity", 50);
  tier["is_system"] = false;
  tier["options"] = bj::array{option("普通", "Regular", "regular"), option("VIP", "VIP", "vip")};
  a.push_back(tier);
  bj::object orders = systemField(102, "order_count", "历史订单数", "Past orders", "number", "opportunity", 60);
  orders["is_system"] = false;
  a.push_back(orders);
  bj::object wholesale = systemField(103, "wholesale", "批发客户", "Wholesale buyer", "boolean", "opportunity", 70);
  wholesale["is_system"] = false;
  a.push_back(wholesale);
  bj::object callback = systemField(104, "callback_at", "回访时间", "Callback time", "datetime", "followup", 50);
  callback["is_system"] = false;
  a.push_back(callback);
  bj::object rating = systemField(105, "rating", "评分", "Rating", "rating", "followup", 60);
  rating["is_system"] = false;
  // This field is also hidden, so the layout holds an entry that is enabled but not visible.
  rating["is_visible"] = false;
  a.push_back(rating);
  return a;
}

QString isoUtc(qint64 ms) {
  // The Z in the format is a plain letter, not a conversion, so the time has to be built in UTC
  // for the text to be true: 0 gives 1970-01-01T00:00:00.000Z.
  return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"));
}

}  // namespace

// Holds the cards in memory and serves them to both the HTTP routes and the in-process controls.
// Reads and writes reach a card through stored(), which creates it on first use; both kinds of
// save end in commit(), which raises the version and pushes the event; both routes answer through
// reply(), so a client sees one shape everywhere, including inside a conflict.
class ContactCardsFamily : public QObject {
  Q_OBJECT
 public:
  struct Stored {
    // False until the first commit, or true at once for a seeded card. The card object is complete
    // either way, so readers needn't treat a card that was never saved as a special case.
    bool exists = false;
    bj::object card;
    // A display name fixed at the time of the save; a later change of the operator's nickname
    // doesn't reach it.
    QString updatedBy;
  };

  // The server becomes the QObject parent and so owns this object. The object name is what
  // in-process callers look it up by.
  ContactCardsFamily(Server &server, DemoData &demo) : QObject(&server), _server(server), _demo(demo) {
    setObjectName(QStringLiteral("devbackend.contact_cards"));
    _definitions = defaultDefinitions();
  }

  // --- in-process controls ----------------------------------------------------------------
  // The rights every operator has on the cards of `accountId` (default: view and edit).
  Q_INVOKABLE void setPermissions(qint64 accountId, bool canView, bool canEdit) {
    _permissions.insert(accountId, {canView, canEdit});
  }
  // Another operator saves the card of the conversation: the keys of `patchJson` replace the
  // card's, the version goes up by one, and the card event is pushed. Returns the new version
  // (-1 for an unknown conversation).
  Q_INVOKABLE qint64 saveAsColleague(const QString &conversationId, const QString &patchJson, qint64 operatorId) {
    const DemoConversation *c = _demo.conversation(conversationId);
    if (!c) return -1;
    const auto patch = dj::parse(patchJson.toUtf8());
    Stored &s = stored(*c);
    if (patch && patch->is_object())
      for (const auto &entry : patch->get_object()) s.card[entry.key()] = entry.value();
    return commit(*c, s, operatorId);
  }
  // Replaces the field layout and pushes `cs_contact_card_fields_updated`.
  Q_INVOKABLE void setFieldDefinitions(const QString &definitionsJson) {
    const auto parsed = dj::parse(definitionsJson.toUtf8());
    // Anything but a JSON array leaves the layout as it was, though the event below is pushed all
    // the same. The event carries only a time; the layout itself travels in the reply of the
    // contact-card routes.
    if (parsed && parsed->is_array()) _definitions = parsed->get_array();
    _server.pushEvent(QStringLiteral("cs_contact_card_fields_updated"),
                      bj::object{{"updated_at", dj::str(isoUtc(_server.nowMs()))}});
  }
  // Gives 0 for a card nobody has saved, 1 for a seeded one and -1 for an unknown conversation.
  // Asking creates the record if there is none yet.
  Q_INVOKABLE qint64 cardVersion(const QString &conversationId) {
    const DemoConversation *c = _demo.conversation(conversationId);
    return c ? dj::integer(stored(*c).card.at("version")) : -1;
  }

  // The handlers capture `this`, so the object has to live as long as the routes can be called.
  void install() {
    const QString path = _server.api(QStringLiteral("/cs-workstation/chat/conversations/:id/contact-card"));
    _server.route(QStringLiteral("GET"), path, [this](const Request &r) {
      // GET takes the account from the query string, while PUT takes it from the body; both go
      // through find().
      const DemoConversation *c = find(r.queryValue(QStringLiteral("account_id")), r.param(QStringLiteral("id")));
      if (!c) return Reply::error(404, QStringLiteral("会话不存在"), QStringLiteral("not_found"));
      return Reply::json(200, reply(*c));
    });
    _server.route(QStringLiteral("PUT"), path, [this](const Request &r) { return save(r); });
  }

 private:
  const DemoConversation *find(const QString &account, const QString &conversationId) {
    const DemoConversation *c = _demo.conversation(conversationId);
    // The account is compared as text. A missing account_id arrives as an empty string, which
    // equals no number, so it ends in the same 404 as a wrong one.
    if (!c || QString::number(c->accountId) != account.trimmed()) return nullptr;
    return c;
  }

  // Account 7 and peer u42 give "7|u42". The conversation id is left out on purpose of sharing:
  // all conversations of the account with that peer land on one entry.
  static QString key(const DemoConversation &c) { return QString::number(c.accountId) + QLatin1Char('|') + c.peerUid; }

  // Returns a reference into the hash. Creating a card for another key may move the entries, so
  // don't keep the reference across a stored() call for a different conversation.
  Stored &stored(const DemoConversation &c) {
    auto it = _cards.find(key(c));
    if (it == _cards.end()) {
      Stored s;
      s.card = bj::object{{"account_id", dj::str(QString::number(c.accountId))},
                          {"participant_user_id", dj::str(c.peerUid)},
                          {"participant_sec_uid", dj::str(c.peerSecUid)},
                          {"latest_conversation_id", dj::str(c.id)},
                          {"latest_conversation_short_id", dj::str(c.shortId)}};
      for (const char *k : kDraftKeys) s.card[k] = nullptr;
      // These three start as empty containers instead of the null set by the loop above, so a
      // client can read them as lists and an object from the start.
      s.card["interested_products"] = bj::array();
      s.card["tags"] = bj::array();
      s.card["custom_field_values"] = bj::object();
      s.card["version"] = 0;
      s.card["updated_at"] = nullptr;
      // The second conversation of every account starts with a card, so the demo shows both.
      if (c.index == 1) {
        s.exists = true;
        s.card["card_name"] = dj::str(c.peerNickname);
        s.card["lifecycle_stage"] = "engaged";
        s.card["intent_level"] = "medium";
        s.card["tags"] = bj::array{"demo"};
        s.card["version"] = 1;
        s.card["updated_at"] = dj::str(isoUtc(_demo.nowMs()));
        s.updatedBy = QStringLiteral("系统");
      }
      it = _cards.insert(key(c), s);
    }
    return *it;
  }

  // Accounts without an entry get both rights, so only accounts passed to setPermissions are
  // stored.
  QPair<bool, bool> permissions(qint64 accountId) const { return _permissions.value(accountId, {true, true}); }

  bj::object reply(const DemoConversation &c) {
    const Stored &s = stored(c);
    const auto [canView, canEdit] = permissions(c.accountId);
    // Without the view right the card shrinks to the peer id and version 0, and the name of the
    // last editor is blanked below. `exists` and the field layout are still sent.
    bj::object card = canView ? s.card : bj::object{{"participant_user_id", dj::str(c.peerUid)}, {"version", 0}};
    return bj::object{{"permissions", bj::object{{"can_view_profile", canView}, {"can_edit_profile", canEdit}}},
                      {"exists", s.exists},
                      {"field_definitions", _definitions},
                      {"card", std::move(card)},
                      {"updated_by_display_name", dj::str(canView ? s.updatedBy : QString())},
                      {"updated_by_actor_type", "cs_account"}};
  }

  // Expects the card's new values to be in place already, because the event carries a copy of the
  // card taken here. A first save of an unseeded card goes from version 0 to 1.
  qint64 commit(const DemoConversation &c, Stored &s, qint64 operatorId) {
    const qint64 version = dj::integer(s.card.at("version")) + 1;
    s.exists = true;
    s.card["version"] = version;
    s.card["updated_at"] = dj::str(isoUtc(_server.nowMs()));
    s.card["updated_by_cs_account_id"] = operatorId;
    s.card["latest_conversation_id"] = dj::str(c.id);
    const DemoOperator *op = _demo.operatorById(operatorId);
    // Falls back from nickname to username, and to a general label when the operator id is
    // unknown.
    s.updatedBy = op ? (op->nickname.isEmpty() ? op->username : op->nickname) : QStringLiteral("客服");
    _server.pushEvent(QStringLiteral("cs_chat_contact_card_updated"),
                      bj::object{{"account_id", dj::str(QString::number(c.accountId))},
                                 {"conversation_id", dj::str(c.id)},
                                 {"participant_user_id", dj::str(c.peerUid)},
                                 {"card", s.card},
                                 {"version", version},
                                 {"updated_by_cs_account_id", operatorId}});
    return version;
  }

  // The operator of the request's session; a token the stand-in did not issue (the fixed
  // tokens of tests and the demo) acts as the first operator, as elsewhere in the stand-in.
  qint64 operatorOf(const Request &r) const {
    qint64 id = 0;
    if (QObject *auth = _server.findChild<QObject *>(QStringLiteral("devbackend.auth")))
      QMetaObject::invokeMethod(auth, "operatorIdForToken", Q_RETURN_ARG(qint64, id), Q_ARG(QString, r.bearerToken()));
    if (id == 0 && !_demo.operators().isEmpty()) id = _demo.operators().first().id;
    return id;
  }

  // Checks run in the order conversation (404), rights (403), version (409), and nothing is
  // written until all have passed. With version 3 stored, a PUT carrying 3 is saved as 4; a second
  // client still sending 3 then gets 409 with the card at version 4 under `latest`.
  Reply save(const Request &r) {
    const bj::object body = r.jsonObject();
    const bj::value *account = body.if_contains("account_id");
    const DemoConversation *c = find(account ? dj::text(*account) : QString(), r.param(QStringLiteral("id")));
    if (!c) return Reply::error(404, QStringLiteral("会话不存在"), QStringLiteral("not_found"));
    const auto [canView, canEdit] = permissions(c->accountId);
    // Editing needs both rights: an account set to edit without view is refused as well.
    if (!canView || !canEdit) return Reply::error(403, QStringLiteral("无编辑名片权限"), QStringLiteral("forbidden"));
    Stored &s = stored(*c);
    const bj::value *version = body.if_contains("version");
    // A body without a version counts as a conflict, so a client can't overwrite a card blindly.
    if (!version || dj::integer(*version, -1) != dj::integer(s.card.at("version"))) {
      return Reply::json(409, bj::object{{"code", "version_conflict"},
                                         {"message", "名片已被其他客服更新"},
                                         {"latest", reply(*c)}});
    }
    // A key missing from the body keeps its stored value, while an explicit null replaces it.
    // Values are stored as sent, with no check against the field's type.
    for (const char *k : kDraftKeys)
      if (const bj::value *v = body.if_contains(k)) s.card[k] = *v;
    // The event is pushed before the reply is returned, so the saving client shouldn't count on
    // seeing its PUT answered first.
    commit(*c, s, operatorOf(r));
    return Reply::json(200, reply(*c));
  }

  Server &_server;
  DemoData &_demo;
  bj::array _definitions;
  // Filled on demand by stored() and keyed by key(); entries are never removed.
  QHash<QString, Stored> _cards;
  QHash<qint64, QPair<bool, bool>> _permissions;
};

}  // namespace devbackend

DEVBACKEND_ROUTES(contact_cards) {
  // No delete is needed here, since the constructor hands the object to the server as its child.
  auto *family = new devbackend::ContactCardsFamily(server, demo);
  family->install();
}

#include "routes_contact_cards.moc"
