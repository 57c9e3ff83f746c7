/*
 * Feeds the contact card panel with ready-to-show texts, icons and field rows. refresh() reads the
 * selected conversation and its user profile from the message provider, stores the summary values,
 * hands the new context to the card provider and announces the change; the handle, UID and
 * relation getters then read what was stored. A new account, message provider or card leads into
 * refresh(), where a hash stops runs that would alter nothing. Rows take another path:
 * sectionRows() has the form rules order and pair the card's definitions, and fieldMap() describes
 * each field with the help of the static tables.
 */
#include "features/contact_card/contact_card_panel_state.h"

#include "core/l10n/translations.h"
#include "core/providers/message_provider.h"
#include "core/utils/stable_hash.h"
#include "core/window/window_runtime.h"
#include "features/contact_card/contact_card_form_rules.h"

namespace form = contact_card_form;
using P = ContactCardPanelProvider;
using Def = ConversationContactCardFieldDefinition;

namespace {

// One choice of a system field. The value is what the option map carries as data, while the label
// goes through say() for the UI language.
struct BuiltIn {
  // Must stay plain Latin-1, since fieldMap() decodes it with fromLatin1(); the label may hold any
  // UTF-8 text because the translator decodes it.
  const char *value;
  const char *label;  // source text of the label shown
};

// The choices of the system choice fields when their definition brings none.
const QList<BuiltIn> &builtInOptions(const QString &key) {
  static const QList<BuiltIn> gender{{"", QT_TRANSLATE_NOOP("ContactCardPanel", "未设置")},
                                     {"male", QT_TRANSLATE_NOOP("ContactCardPanel", "男")},
                                     {"female", QT_TRANSLATE_NOOP("ContactCardPanel", "女")},
                                     {"unknown", QT_TRANSLATE_NOOP("ContactCardPanel", "未知")},
                                     {"other", QT_TRANSLATE_NOOP("ContactCardPanel", "其他")}};
  static const QList<BuiltIn> stage{{"new", QT_TRANSLATE_NOOP("ContactCardPanel", "新线索")},
                                    {"engaged", QT_TRANSLATE_NOOP("ContactCardPanel", "已接触")},
                                    {"negotiating", QT_TRANSLATE_NOOP("ContactCardPanel", "洽谈中")},
                                    {"converted", QT_TRANSLATE_NOOP("ContactCardPanel", "已转化")},
                                    {"repeat", QT_TRANSLATE_NOOP("ContactCardPanel", "复购")},
                                    {"dormant", QT_TRANSLATE_NOOP("ContactCardPanel", "沉睡")},
                                    {"blocked", QT_TRANSLATE_NOOP("ContactCardPanel", "阻断")}};
  static const QList<BuiltIn> intent{{"high", QT_TRANSLATE_NOOP("ContactCardPanel", "高")},
                                     {"medium", QT_TRANSLATE_NOOP("ContactCardPanel", "中")},
                                     {"low", QT_TRANSLATE_NOOP("ContactCardPanel", "低")},
                                     {"unknown", QT_TRANSLATE_NOOP("ContactCardPanel", "未知")}};
  // The product names carry no translation mark but still pass through say(), which returns the
  // source text when the catalogue has no entry for it.
  static const QList<BuiltIn> platform{{"whatsapp", "WhatsApp"},
                                       {"telegram", "Telegram"},
                                       {"wechat", QT_TRANSLATE_NOOP("ContactCardPanel", "微信")},
                                       {"line", "LINE"},
                                       {"instagram", "Instagram"},
                                       {"email", QT_TRANSLATE_NOOP("ContactCardPanel", "邮箱")},
                                       {"phone", QT_TRANSLATE_NOOP("ContactCardPanel", "电话")},
                                       {"other", QT_TRANSLATE_NOOP("ContactCardPanel", "其他")}};
  // Returned for any other key, so the caller gets a valid reference to an empty list and needs no
  // null test.
  static const QList<BuiltIn> none;
  if (key == u"gender") return gender;
  if (key == u"lifecycle_stage") return stage;
  if (key == u"intent_level") return intent;
  if (key == u"contact_platform") return platform;
  return none;
}

// A text of the "ContactCardPanel" context (the sources are marked where they are written).
QString say(const char *source) { return QCoreApplication::translate("ContactCardPanel", source); }

// Asked on each call and not stored, so the next map fieldMap() builds follows a language switch.
bool english() { return Translations::current().isEnglish(); }

// How the form treats a field whose key it knows. For such a key fieldMap() takes the kind, length
// and line count from here and does not look at the definition's own fieldType.
struct SystemField {
  const char *key;
  // Fallback for the English UI when the definition brings no English label. It is shown as
  // written, without going through the translator.
  const char *englishLabel;
  const char *kind;
  const char *hint;  // source text of the default hint, or nullptr
  // 0 in the dropdown, intent and datetime rows, which have no typed text to limit.
  int maxLength;
  int lines;
};

// The table is built on the first call and never changed afterwards. systemField() returns
// pointers into it, so they stay valid for as long as the program runs; making the list mutable
// would break that.
const QList<SystemField> &systemFields() {
  static const QList<SystemField> fields{
      {"card_name", "Card name", "text", QT_TRANSLATE_NOOP("ContactCardPanel", "例如：英国母婴批发客户"), 200, 1},
      {"gender", "Gender", "dropdown", nullptr, 0, 1},
      {"age", "Age", "text", QT_TRANSLATE_NOOP("ContactCardPanel", "例如：28"), 3, 1},
      {"lifecycle_stage", "Lifecycle stage", "dropdown", nullptr, 0, 1},
      {"intent_level", "Intent level", "intent", nullptr, 0, 1},
      {"preferred_language", "Preferred language", "text", QT_TRANSLATE_NOOP("ContactCardPanel", "例如：英语 / 西班牙语"),
       80, 1},
      {"region_label", "Region", "text", QT_TRANSLATE_NOOP("ContactCardPanel", "例如：英国伦敦"), 120, 1},
      {"contact_platform", "Contact platform", "dropdown", nullptr, 0, 1},
      {"contact_value", "Contact detail", "text",
       QT_TRANSLATE_NOOP("ContactCardPanel", "例如：+44 7xxxxxxx / buyer@example.com"), 255, 1},
      {"source_channel", "Source channel", "text",
       QT_TRANSLATE_NOOP("ContactCardPanel", "例如：TikTok 私信 / 直播间 / 评论区"), 120, 1},
      {"interested_products", "Interested products", "chips", QT_TRANSLATE_NOOP("ContactCardPanel", "输入后点击添加"),
       40, 1},
      {"tags", "Tags", "chips", QT_TRANSLATE_NOOP("ContactCardPanel", "例如：高客单 / 英语 / 批发"), 40, 1},
      {"budget_note", "Budget note", "text",
       QT_TRANSLATE_NOOP("ContactCardPanel", "简短记录预算、采购量或价格预期"), 1000, 2},
      {"next_follow_up_at", "Next follow-up", "datetime", nullptr, 0, 1},
      {"follow_up_summary", "Follow-up summary", "text",
       QT_TRANSLATE_NOOP("ContactCardPanel", "记录下次沟通重点或待确认事项"), 1500, 3},
      {"internal_note", "Internal note", "text",
       QT_TRANSLATE_NOOP("ContactCardPanel", "仅团队内部可见，不会同步到聊天资料卡"), 4000, 4},
  };
  return fields;
}

// Matches the exact key, case included. nullptr marks a custom field, and fieldMap() branches on
// that result, not on the definition's isSystem flag.
const SystemField *systemField(const QString &key) {
  for (const SystemField &f : systemFields())
    if (key == QLatin1String(f.key)) return &f;
  return nullptr;
}

}  // namespace

ContactCardPanelState::ContactCardPanelState(QObject *parent) : QObject(parent) {}
// The provider is only told that this panel no longer uses it; it is not deleted here.
ContactCardPanelState::~ContactCardPanelState() {
  if (_card) _card->setActive(false);
}

// Looks the provider up on first use and activates it at that moment. While no window runtime is
// found for this object the result is null and the next call tries again, so callers have to test
// it.
ContactCardPanelProvider *ContactCardPanelState::card() {
  if (!_card) {
    if (WindowRuntime *runtime = WindowRuntime::fromObject(this)) {
      _card = &runtime->service<ContactCardPanelProvider>();
      _card->setActive(true);
    }
  }
  return _card;
}

void ContactCardPanelState::setCard(ContactCardPanelProvider *c) {
  _card = c;
  if (_card) _card->setActive(true);
  refresh();
}

MessageProvider *ContactCardPanelState::messageProvider() const { return _messages.data(); }

// Accepts null, in which case refresh() finds no conversation and empties the summary.
void ContactCardPanelState::setMessageProvider(MessageProvider *p) {
  if (_messages == p) return;
  // Drops every connection from the old provider to this object. Without it, notices of a provider
  // no longer shown would go on triggering refresh().
  if (_messages) disconnect(_messages, nullptr, this, nullptr);
  _messages = p;
  if (_messages) {
    // Both signals may report the same change; the second refresh() then finds an equal hash and
    // returns early.
    connect(_messages, &MessageProvider::viewChanged, this, &ContactCardPanelState::refresh);
    connect(_messages, &MessageProvider::changed, this, &ContactCardPanelState::refresh);
  }
  emit inputsChanged();
  refresh();
}

void ContactCardPanelState::setAccountId(const QString &v) {
  if (_accountId == v) return;
  _accountId = v;
  emit inputsChanged();
  refresh();
}

// Rebuilds the stored summary from the selected conversation. With no provider, no selection or a
// blank id it still runs to the end, storing empty values, so nothing of the previous conversation
// stays on show.
void ContactCardPanelState::refresh() {
  // One branch is a temporary, so the whole expression is one too. Binding it to a const reference
  // keeps it alive until the function ends, which the pointer c below relies on.
  const std::optional<Conversation> &selected =
      _messages ? _messages->selectedConversation() : std::optional<Conversation>();
  const ConversationFields *c = selected ? &**selected : nullptr;
  const QString id = c ? c->id.trimmed() : QString();
  const std::optional<ChatUserProfileSnapshot> profile =
      _messages && !id.isEmpty() ? _messages->getConversationUserProfile(id) : std::nullopt;
  // What the summary shows, hashed: a store notice that changes none of it changes nothing.
  QStringList parts{id,
                    c ? c->accountId : QString(),
                    c ? c->userId : QString(),
                    c ? c->userName : QString(),
                    c ? c->userAvatar.value_or(QString()) : QString(),
                    _accountId};
  if (profile) {
    // Appended only when a profile exists, so even a profile with empty fields lengthens the list
    // from 6 to 11 entries and changes the joined text.
    parts << profile->uid << profile->uniqueId << profile->displayName << profile->avatarUrl
          << (profile->followerRelation ? profile->followerRelation->label : QString());
  }
  // The separator keeps neighbouring values apart: "ab", "c" and "a", "bc" would otherwise join to
  // the same text and hash alike.
  const quint64 signature = stable_hash::fnv1a64(parts.join(QChar(0x1f)));
  // _summarised lets the first run through even if its hash happens to equal the initial value of
  // _profileSignature.
  if (signature == _profileSignature && _summarised) return;
  _summarised = true;
  _profileSignature = signature;
  _conversationId = id;
  _conversationAccountId = c ? c->accountId : QString();
  _conversationUserId = c ? c->userId.trimmed() : QString();
  _conversationName = c ? c->userName.trimmed() : QString();
  // The profile's uid wins when it is not blank; otherwise the conversation's user id stands in.
  // The name and avatar below fall back in the same way.
  _peerUid = profile && !profile->uid.trimmed().isEmpty() ? profile->uid.trimmed() : _conversationUserId;
  _uniqueId = profile ? profile->uniqueId.trimmed() : QString();
  _peerName = profile && !profile->displayName.trimmed().isEmpty() ? profile->displayName.trimmed() : _conversationName;
  _avatarUrl = profile && !profile->avatarUrl.isEmpty() ? profile->avatarUrl
                                                        : (c ? c->userAvatar.value_or(QString()) : QString());
  _relationLabel = profile && profile->followerRelation ? profile->followerRelation->localizedLabel() : QString();
  // Comes before the signal, so whoever reacts to summaryChanged finds the card provider already
  // switched to this conversation. An empty id is passed on too when nothing is selected.
  if (ContactCardPanelProvider *p = card()) p->setContext(id, _conversationAccountId, _peerUid, _accountId);
  ++_summaryRevision;
  emit summaryChanged();
}

// Any state but Idle decides the label alone, whatever the flags say. Idle leaves the switch, and
// there dirty goes before exists: an edited card that exists reads as unsaved, an untouched one as
// saved, and one not yet created as waiting to be created.
QString ContactCardPanelState::statusLabel(int saveState, bool dirty, bool exists, const QString &) const {
  switch (P::SaveState(saveState)) {
    case P::Error: return say(QT_TRANSLATE_NOOP("ContactCardPanel", "操作失败"));
    case P::Conflict: return say(QT_TRANSLATE_NOOP("ContactCardPanel", "冲突"));
    case P::Saved: return say(QT_TRANSLATE_NOOP("ContactCardPanel", "已保存"));
    case P::Saving: return say(QT_TRANSLATE_NOOP("ContactCardPanel", "保存中"));
    case P::Unsaved: return say(QT_TRANSLATE_NOOP("ContactCardPanel", "未保存变更"));
    case P::Loading: return say(QT_TRANSLATE_NOOP("ContactCardPanel", "加载中"));
    case P::Idle: break;
  }
  // These two texts need no mark of their own, as the switch above already marks them for
  // translation.
  if (dirty) return say("未保存变更");
  return exists ? say("已保存") : say(QT_TRANSLATE_NOOP("ContactCardPanel", "待创建"));
}

// Tests state and flags in the same order as statusLabel(), so icon and label agree; a new save
// state has to be added to both.
QString ContactCardPanelState::statusIcon(int saveState, bool dirty, bool exists) const {
  switch (P::SaveState(saveState)) {
    case P::Error: return QStringLiteral("error");
    case P::Conflict: return QStringLiteral("warning");
    case P::Saved: return QStringLiteral("check_circle");
    case P::Saving: return QStringLiteral("cloud_upload");
    case P::Unsaved: return QStringLiteral("edit_note");
    case P::Loading: return QStringLiteral("sync");
    case P::Idle: break;
  }
  if (dirty) return QStringLiteral("edit_note");
  return exists ? QStringLiteral("check_circle_outline") : QStringLiteral("badge");
}

// Maps the provider's message code to its text, so the provider can stay free of UI language. The
// return after the switch gives an empty text for a number outside the enum.
QString ContactCardPanelState::statusMessageText(int message, const QString &) const {
  switch (P::StatusMessage(message)) {
    case P::NoMessage: return {};
    case P::NoticeConversation:
      return say(QT_TRANSLATE_NOOP("ContactCardPanel", "内部通知不对应真实 TikTok 会话，因此不支持名片读取和编辑。"));
    case P::CacheShownCardExists: return say(QT_TRANSLATE_NOOP("ContactCardPanel", "已加载本地缓存，正在同步最新数据"));
    case P::CacheShownValidating: return say(QT_TRANSLATE_NOOP("ContactCardPanel", "正在校验最新名片数据"));
    case P::LoadingCard: return say(QT_TRANSLATE_NOOP("ContactCardPanel", "正在加载名片"));
    case P::Synced: return say(QT_TRANSLATE_NOOP("ContactCardPanel", "名片已同步到最新版本"));
    case P::NoCardYet: return say(QT_TRANSLATE_NOOP("ContactCardPanel", "该会话尚未创建共享名片"));
    case P::SavingCard: return say(QT_TRANSLATE_NOOP("ContactCardPanel", "正在保存共享名片"));
    case P::SavedCard: return say(QT_TRANSLATE_NOOP("ContactCardPanel", "名片已保存"));
    case P::SaveConflict: return say(QT_TRANSLATE_NOOP("ContactCardPanel", "已被其他客服更新，请刷新后再继续编辑"));
    case P::SaveFailed: return say(QT_TRANSLATE_NOOP("ContactCardPanel", "保存失败，请稍后重试"));
    case P::RefreshedAfterConflict: return say(QT_TRANSLATE_NOOP("ContactCardPanel", "已刷新到最新名片版本"));
    case P::ColleagueUpdated:
      return say(QT_TRANSLATE_NOOP("ContactCardPanel", "检测到其他客服更新了当前名片，请刷新后再继续编辑"));
    case P::FieldsUpdated: return say(QT_TRANSLATE_NOOP("ContactCardPanel", "名片字段定义已更新，请刷新后再继续编辑"));
    case P::UnsavedChanges: return say(QT_TRANSLATE_NOOP("ContactCardPanel", "当前存在未保存的本地修改"));
  }
  return {};
}

// Prefers the profile's unique id, then the conversation name, adding "@" only where the name
// lacks it: "anna" becomes "@anna" and "@anna" stays. The unnamed parameters do not affect the
// result; a QML binding that passes properties there is evaluated again when they change.
QString ContactCardPanelState::handleText(const QString &, int) const {
  if (!_uniqueId.isEmpty()) return (QStringLiteral("@") + _uniqueId).trimmed();
  if (_conversationName.isEmpty()) return say(QT_TRANSLATE_NOOP("ContactCardPanel", "未记录 handle"));
  if (_conversationName.startsWith(u'@')) return _conversationName;
  return QStringLiteral("@") + _conversationName;
}

QString ContactCardPanelState::uidText(const QString &, int) const {
  if (!_peerUid.isEmpty()) return QStringLiteral("UID: ") + _peerUid;
  return say(QT_TRANSLATE_NOOP("ContactCardPanel", "UID: 未知"));
}

QString ContactCardPanelState::relationText(const QString &, int) const {
  if (!_relationLabel.isEmpty()) return _relationLabel;
  return say(QT_TRANSLATE_NOOP("ContactCardPanel", "关系待确认"));
}

// An invalid moment gives an empty text. Others are shown in the machine's time zone: 23:30 UTC
// appears as 07:30 of the next day at UTC+8.
QString ContactCardPanelState::formatDateTime(const QDateTime &moment) const {
  if (!moment.isValid()) return {};
  return moment.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

// Knows the same four keys as sectionKeys() in the form rules; a section added there needs a title
// here, or it shows an empty one.
QString ContactCardPanelState::sectionTitle(const QString &key, const QString &) const {
  if (key == u"basic") return say(QT_TRANSLATE_NOOP("ContactCardPanel", "基础档案"));
  if (key == u"contact") return say(QT_TRANSLATE_NOOP("ContactCardPanel", "联系方式"));
  if (key == u"opportunity") return say(QT_TRANSLATE_NOOP("ContactCardPanel", "商机信息"));
  if (key == u"followup") return say(QT_TRANSLATE_NOOP("ContactCardPanel", "内部跟进"));
  return {};
}

// Describes one field for the form: first the label, then the kind with its limits, then hint and
// help, and last the choices. For texts that exist in two languages, a blank English one falls
// back to the other, so a half-translated definition still shows something.
QVariantMap ContactCardPanelState::fieldMap(const Def &d) const {
  const bool en = english();
  const SystemField *sys = systemField(d.fieldKey);
  QString label;
  if (en) {
    label = !d.fieldLabelEn.trimmed().isEmpty() ? d.fieldLabelEn.trimmed()
            : sys                               ? QString::fromLatin1(sys->englishLabel)
                                                : d.fieldLabel;
  } else {
    label = d.fieldLabel;
  }
  if (d.isRequired) label += QStringLiteral(" *");

  QString kind, defaultHint;
  // Defaults for custom fields whose branch below sets neither, such as plain text; a system field
  // replaces both from its table row.
  int maxLength = 255, lines = 1;
  bool digitsOnly = false, numeric = false;
  if (sys) {
    kind = QString::fromLatin1(sys->kind);
    maxLength = sys->maxLength;
    lines = sys->lines;
    if (sys->hint) defaultHint = say(sys->hint);
    // Set for the age field only; custom number fields get the separate numeric flag.
    digitsOnly = d.fieldKey == u"age";
  } else if (d.fieldType == u"textarea") {
    kind = QStringLiteral("text");
    maxLength = 2000;
    lines = 3;
  } else if (d.fieldType == u"number") {
    kind = QStringLiteral("text");
    maxLength = 40;
    numeric = true;
  } else if (d.fieldType == u"single_select") {
    kind = QStringLiteral("dropdown");
  } else if (d.fieldType == u"multi_select") {
    kind = QStringLiteral("options");
  } else if (d.fieldType == u"datetime") {
    kind = QStringLiteral("datetime");
  } else if (d.fieldType == u"boolean") {
    kind = QStringLiteral("boolean");
  } else {
    // "text" and types this client does not know: one line of text.
    kind = d.fieldType == u"text" ? QStringLiteral("text") : QStringLiteral("unknown");
  }
  // System fields are left out because their hint comes from the table, and some rows have none on
  // purpose of their kind. A type not known here gets the same hint as plain text.
  if (!sys && (kind == u"text" || kind == u"unknown"))
    defaultHint = say(QT_TRANSLATE_NOOP("ContactCardPanel", "请输入%1")).arg(label);

  QString hint;
  if (en && !d.placeholderEn.trimmed().isEmpty()) hint = d.placeholderEn.trimmed();
  else if (!d.placeholder.trimmed().isEmpty()) hint = d.placeholder.trimmed();
  else hint = defaultHint;
  QString help = en && !d.helpTextEn.trimmed().isEmpty() ? d.helpTextEn.trimmed() : d.helpText.trimmed();
  // Built-in help steps in only when the definition has none in either language.
  if (help.isEmpty() && d.fieldKey == u"age")
    help = say(QT_TRANSLATE_NOOP("ContactCardPanel", "仅记录整数年龄，留空表示未设置。"));
  if (help.isEmpty() && d.fieldKey == u"internal_note") {
    // Without a card provider the field counts as read-only, so the second text is used.
    help = _card && _card->canEdit()
               ? say(QT_TRANSLATE_NOOP("ContactCardPanel", "保存时会进入服务端共享名片，但不会写入公开资料接口。"))
               : say(QT_TRANSLATE_NOOP("ContactCardPanel", "当前为只读态，仅查看共享内部备注。"));
  }

  QVariantList options;
  if (kind == u"dropdown" || kind == u"intent" || kind == u"options") {
    // A definition's own options replace the built-in list entirely; the two are never merged. A
    // custom field without options gets an empty list.
    const bool useBuiltIn = sys && d.options.isEmpty();
    if (useBuiltIn) {
      for (const BuiltIn &o : builtInOptions(d.fieldKey))
        options << QVariantMap{{QStringLiteral("value"), QString::fromLatin1(o.value)},
                               {QStringLiteral("label"), say(o.label)}};
    } else {
      // A system field with its own options is led by a "not set" entry, so the choice can be
      // cleared. Custom fields offer just what their definition lists.
      if (sys) options << QVariantMap{{QStringLiteral("value"), QString()}, {QStringLiteral("label"), say("未设置")}};
      for (const ConversationContactCardFieldOption &o : d.options) {
        const QString shown = en && !o.labelEn.trimmed().isEmpty() ? o.labelEn.trimmed() : o.label;
        options << QVariantMap{{QStringLiteral("value"), o.value}, {QStringLiteral("label"), shown}};
      }
    }
  }
  return {{QStringLiteral("key"), d.fieldKey},     {QStringLiteral("kind"), kind},
          {QStringLiteral("system"), bool(sys)},   {QStringLiteral("label"), label},
          {QStringLiteral("hint"), hint},          {QStringLiteral("help"), help},
          {QStringLiteral("maxLength"), maxLength}, {QStringLiteral("lines"), lines},
          {QStringLiteral("options"), options},    {QStringLiteral("digitsOnly"), digitsOnly},
          {QStringLiteral("numeric"), numeric}};
}

// Gives the rows of one section as maps ready for QML. With gender, age and card_name as system
// fields in that order and a width of 240, 240 - 22 = 218 reaches the 208 needed for two columns,
// so the rows are gender beside age, then card_name at full width.
QVariantList ContactCardPanelState::sectionRows(const QString &sectionKey, double width, int, const QString &) const {
  QVariantList out;
  // Reads the member directly, as this const method cannot call card() to look the provider up;
  // until it is known the section has no rows.
  if (!_card) return out;
  // Kept in a local list because the row indices below refer to this arranged order, not to the
  // order of the card's definitions.
  const QList<Def> defs = form::arrangeForMiniRows(form::fieldsForSection(_card->fieldDefinitions(), sectionKey));
  for (const form::Row &r : form::rows(defs, form::twoColumns(width))) {
    // The left index is set in every row, while right is -1 for a full row or an unpaired half;
    // that becomes an empty QVariant, so it must be tested before defs.at() is called.
    out << QVariantMap{{QStringLiteral("full"), r.full},
                       {QStringLiteral("left"), fieldMap(defs.at(r.left))},
                       {QStringLiteral("right"), r.right < 0 ? QVariant() : QVariant(fieldMap(defs.at(r.right)))}};
  }
  return out;
}
