/*
 * Holds one conversation's contact card as an editable draft and settles it against the server's
 * copy and against changes made elsewhere. setContext picks the conversation and shows a cached
 * response if there is one, and startLoad fetches a fresh one through load. The setters change the
 * held values, then markDirty compares the rebuilt draft with _card. save sends the draft with the
 * card's version. Realtime events reload quietly while nothing is edited; otherwise they raise a
 * conflict for refreshFromConflict to settle. Replies can arrive after the context has changed, so
 * they recheck the object and the key before touching the draft.
 */
#include "core/providers/contact_card_panel_provider.h"

#include <QPointer>

#include <utility>

#include "core/json/contact_card_readers.h"
#include "core/json/json.h"
#include "core/models/contact_card_draft_rules.h"
#include "core/models/ws_message.h"
#include "core/providers/auth_provider.h"
#include "core/services/api_service.h"
#include "core/services/conversation_contact_card_status_service.h"
#include "core/services/websocket_service.h"
#include "core/utils/async.h"
#include "core/window/window_runtime.h"

namespace bj = boost::json;
using card_json::member;
namespace draft_rules = contact_card_draft;

namespace {

// Keys setText accepts. The same keys are spelled out in copyOfDraft, which fills the fields from
// a card, and in buildDraft, which reads them back, so a new text field has to be added in all
// three places.
const QStringList &textKeys() {
  static const QStringList keys{QStringLiteral("card_name"),          QStringLiteral("age"),
                                QStringLiteral("preferred_language"), QStringLiteral("region_label"),
                                QStringLiteral("contact_value"),      QStringLiteral("source_channel"),
                                QStringLiteral("budget_note"),        QStringLiteral("follow_up_summary"),
                                QStringLiteral("internal_note"),      QStringLiteral("gender"),
                                QStringLiteral("lifecycle_stage"),    QStringLiteral("intent_level"),
                                QStringLiteral("contact_platform")};
  return keys;
}
// The subset of textKeys() whose values are picked from fixed choices; setText trims these at
// once, while free text keeps its spaces until buildDraft.
const QStringList &choiceKeys() {
  static const QStringList keys{QStringLiteral("gender"), QStringLiteral("lifecycle_stage"),
                                QStringLiteral("intent_level"), QStringLiteral("contact_platform")};
  return keys;
}
// Keys setList and appendChip accept; as with textKeys(), copyOfDraft and buildDraft name them
// again.
const QStringList &listKeys() {
  static const QStringList keys{QStringLiteral("interested_products"), QStringLiteral("tags")};
  return keys;
}

// Custom values live in a boost::json object with UTF-8 keys, and toStdString() yields UTF-8;
// keepEdits goes the other way with fromUtf8.
std::string stdKey(const QString &key) { return key.toStdString(); }

}  // namespace

// The operator's id comes as a callback, asked again at each card event, so a sign-in or a change
// of operator after construction is seen.
ContactCardPanelProvider::ContactCardPanelProvider(ApiService &api, WebSocketService &ws,
                                                   ConversationContactCardStatusService &statuses,
                                                   OperatorId operatorId, QObject *parent)
    : QObject(parent), _api(api), _statuses(statuses), _operatorId(std::move(operatorId)) {
  ws.on(QStringLiteral("cs_chat_contact_card_updated"), this, &ContactCardPanelProvider::onCardUpdated);
  ws.on(QStringLiteral("cs_contact_card_fields_updated"), this, &ContactCardPanelProvider::onFieldsUpdated);
  // Fills every text and list key with an empty value, so the form has a complete draft before any
  // context is set.
  applyDraft(ConversationContactCardDraft::empty());
}

ContactCardPanelProvider::~ContactCardPanelProvider() = default;

std::unique_ptr<ContactCardPanelProvider> ContactCardPanelProvider::createDefault(WindowRuntime &runtime) {
  // The id callback is kept by the provider and may be called after the runtime is gone, so it
  // holds a guarded pointer and answers 0 then. 0 also stands for nobody signed in, and
  // onCardUpdated never takes it for the operator's own change.
  QPointer<WindowRuntime> rt(&runtime);
  return std::make_unique<ContactCardPanelProvider>(
      runtime.service<ApiService>(), runtime.service<WebSocketService>(),
      runtime.service<ConversationContactCardStatusService>(), [rt]() -> qint64 {
        if (!rt) return 0;
        const AuthProvider *auth = rt->find<AuthProvider>();
        return auth && auth->user() ? auth->user()->id() : 0;
      });
}

// ---------------------------------------------------------------------------------------
// Context
// ---------------------------------------------------------------------------------------

void ContactCardPanelProvider::setContext(const QString &conversationId, const QString &conversationAccountId,
                                          const QString &participantUserId, const QString &fallbackAccountId) {
  const QString conversation = conversationId.trimmed();
  const QString ownAccount = conversationAccountId.trimmed();
  // The conversation's own account wins and the fallback serves only when that is blank. Without a
  // conversation the account is blank too, so a leftover account id cannot form a context by
  // itself.
  const QString account = conversation.isEmpty() ? QString()
                                                 : (ownAccount.isEmpty() ? fallbackAccountId.trimmed() : ownAccount);
  const QString key = ConversationContactCardStatusService::buildKey(account, conversation);
  _participantUserId = participantUserId.trimmed();
  // Repeating the current context must not reload or discard edits. The participant is stored
  // before this check because it can become known later for the same conversation.
  if (key == _contextKey && conversation == _conversationId) return;
  _conversationId = conversation;
  _accountId = account;
  // The order of preference is reversed here: the fallback account is tried first and the
  // conversation's own account second, unlike the account used for loading.
  const QString noticeAccount = fallbackAccountId.trimmed().isEmpty() ? ownAccount : fallbackAccountId.trimmed();
  _notice = !conversation.isEmpty() &&
            ConversationContactCardStatusService::isSyntheticNotificationConversation(noticeAccount, conversation);
  syncContext();
}

// Forgets everything that came from the server for the shown card, but neither the cache nor the
// draft. Callers follow it with applyDraft(empty), which then compares against no card and leaves
// the form unchanged and not dirty.
void ContactCardPanelProvider::reset() {
  _permissions = {};
  _card.reset();
  _latestConflict.reset();
  _definitions.clear();
  _exists = false;
  _updatedByDisplayName.clear();
  _errorText.reset();
  _lastSavedVersion = -1;
}

// Switches the panel to the stored context in one of three ways: no card at all for an empty or
// notice conversation, an empty form with a visible load when nothing is cached, or the cached
// card at once with a silent load to validate it.
void ContactCardPanelProvider::syncContext() {
  _contextKey = ConversationContactCardStatusService::buildKey(_accountId, _conversationId);
  // Makes replies to loads started for the previous context stale: load compares the generation it
  // was given with this one. The edits snapshot of a pending reload() belongs to the old card, so
  // it is dropped below as well.
  ++_generation;
  _loadAgain = false;
  _keepOnReload.reset();
  if (_contextKey.isEmpty() || _notice) {
    reset();
    _loading = false;
    _saveState = Idle;
    _statusMessage = _notice ? NoticeConversation : NoMessage;
    applyDraft(ConversationContactCardDraft::empty());
    emit contextChanged();
    emit definitionsChanged();
    emit stateChanged();
    return;
  }
  auto cached = _cache.constFind(_contextKey);
  if (cached == _cache.constEnd()) {
    reset();
    _saveState = Loading;
    _statusMessage = NoMessage;
    applyDraft(ConversationContactCardDraft::empty());
    emit contextChanged();
    emit definitionsChanged();
    startLoad(false);
    emit stateChanged();
    return;
  }
  applyResponse(*cached, true);
  _statusMessage = _exists ? CacheShownCardExists : CacheShownValidating;
  emit contextChanged();
  startLoad(true);
  emit stateChanged();
}

// ---------------------------------------------------------------------------------------
// Loading
// ---------------------------------------------------------------------------------------

void ContactCardPanelProvider::reload() {
  // The card comes in afresh; what the operator changed on the card shown stays changed.
  if (!_keepOnReload) _keepOnReload = pendingEdits();
  // The snapshot of edits taken above waits in _keepOnReload until load applies the reply. A
  // second reload() before that keeps the first snapshot.
  startLoad(false);
  emit stateChanged();
}

// Starts at most one load per context. A silent load leaves the save state and message alone; a
// visible one shows the loading state and clears the last error. It sets these fields without
// emitting, so callers emit stateChanged after it.
void ContactCardPanelProvider::startLoad(bool silent) {
  if (_contextKey.isEmpty() || _accountId.isEmpty() || _conversationId.isEmpty() || _notice) return;
  if (_loadingKey == _contextKey) {
    // A newer request for the context that is loading: its reply may predate what caused this
    // one, so one more load runs after it and that reply is dropped.
    _loadAgain = true;
    // The repeat is silent only if every request gathered meanwhile was silent. For example, a
    // realtime event gives true && true = true, then reload() gives true && false = false, so the
    // repeat is a visible load.
    _loadAgainSilent = _loadAgainSilent && silent;
    return;
  }
  _loadingKey = _contextKey;
  // A number of its own for each load lets load tell whether it is still the latest one started,
  // even when two loads were for the same key.
  _runningLoad = ++_loadCounter;
  _loadAgain = false;
  _loadAgainSilent = true;
  if (!silent) {
    _loading = true;
    _saveState = Loading;
    _errorText.reset();
    _statusMessage = LoadingCard;
  }
  runDetached(load(silent, _contextKey, _accountId, _conversationId, _generation, _runningLoad),
              QStringLiteral("ContactCardPanelProvider::load"));
}

// Takes its strings by value because the coroutine runs on after startLoad has returned. The
// checks after the await go from the widest to the narrowest: object alive, context unchanged, no
// repeat asked for, reply usable, reply not older, no edits in the way.
QCoro::Task<void> ContactCardPanelProvider::load(bool silent, QString key, QString account, QString conversation,
                                                 quint64 generation, quint64 loadId) {
  QPointer<ContactCardPanelProvider> self(this);
  auto [response, failure] = co_await fetchContactCard(_api, account, conversation);
  if (!self) co_return;
  // Two separate questions: "current" is whether the panel still shows this context, "running"
  // whether this is the latest load. Say load 1 is for A and the panel moves to B with load 2:
  // reply 1 is neither, so it leaves the markers of load 2 alone and ends.
  const bool current = generation == _generation && key == _contextKey;
  const bool running = _runningLoad == loadId;
  if (running) {
    _loadingKey.clear();
    _runningLoad = 0;
  }
  if (!current) co_return;
  if (running && _loadAgain) {
    // Copied first because startLoad resets _loadAgainSilent to true for the new load.
    const bool again = _loadAgainSilent;
    _loadAgain = false;
    startLoad(again);
    emit stateChanged();
    co_return;
  }
  if (!response) {
    _keepOnReload.reset();
    _loading = false;
    _saveState = Error;
    _errorText = cleanError(failure);
    _statusMessage = NoMessage;
    emit stateChanged();
    co_return;
  }
  if (_card && response->card.version < _card->version) {
    // Older than the card shown (a save landed meanwhile): the next event or load corrects it.
    _loading = false;
    emit stateChanged();
    co_return;
  }
  if (_dirty && silent) {
    // The operator is editing: a quiet reply never replaces the edits. The same version only
    // refreshes the cache; a newer one is a colleague's change.
    _cache.insert(key, *response);
    _loading = false;
    if (_card && response->card.version != _card->version) {
      _latestConflict = *response;
      _saveState = Conflict;
      _statusMessage = ColleagueUpdated;
    }
    emit stateChanged();
    co_return;
  }
  _cache.insert(key, *response);
  // Taken out and cleared in one step, so a snapshot from reload() is laid over one reply only.
  // keepEdits must come after applyResponse, which overwrites every field of the form.
  const std::optional<PendingEdits> keep = std::exchange(_keepOnReload, std::nullopt);
  applyResponse(*response, false);
  if (keep) keepEdits(keep->edited, keep->base);
  emit stateChanged();
}

// Fetches the card during a conflict without going through startLoad, so neither the draft nor the
// loading state changes. The reply updates the status service and, if the context is still the
// same, the cache and the copy refreshFromConflict will use.
QCoro::Task<void> ContactCardPanelProvider::fetchLatestQuietly() {
  if (!hasConversation()) co_return;
  QPointer<ContactCardPanelProvider> self(this);
  const QString key = _contextKey, account = _accountId, conversation = _conversationId;
  const QString participant = _participantUserId;
  try {
    const bj::object body = co_await _api.getConversationContactCard(account, conversation);
    if (!self) co_return;
    const auto response = ConversationContactCardResponse::fromJson(body);
    _statuses.applyResponse(account, conversation, participant, response);
    if (key == _contextKey) {
      _cache.insert(key, response);
      // Kept for the refresh only while the conflict is still shown.
      if (_saveState == Conflict) _latestConflict = response;
    }
  } catch (...) {
    // The conflict stays; a refresh loads again.
  }
}

// Makes a server response the shown card and replaces the whole draft with it. Callers that want
// to keep edits must copy them before this call and lay them back with keepEdits after it.
void ContactCardPanelProvider::applyResponse(const ConversationContactCardResponse &response, bool preserveSaved) {
  _permissions = response.permissions;
  _exists = response.exists;
  _card = response.card;
  _definitions = response.fieldDefinitions;
  _updatedByDisplayName = response.updatedByDisplayName;
  _latestConflict.reset();
  _errorText.reset();
  _loading = false;
  _statusMessage = _exists ? Synced : NoCardYet;
  _saveState = preserveSaved && _saveState == Saved ? Saved : Idle;
  // Must come after _card and _definitions are set: applyDraft reads the custom values by the
  // definitions and works out _dirty against the card.
  applyDraft(response.card.toDraft());
  emit definitionsChanged();
}

// Turns a draft into the form's own shape: texts and lists by key, age as text (30 becomes "30",
// none becomes an empty text). Custom values are read with the current _definitions. pendingEdits
// uses it as the base that edits are measured against.
ContactCardPanelProvider::WorkingCopy ContactCardPanelProvider::copyOfDraft(const ConversationContactCardDraft &d) const {
  WorkingCopy c;
  c.texts.insert(QStringLiteral("card_name"), d.cardName);
  c.texts.insert(QStringLiteral("age"), d.age ? QString::number(*d.age) : QString());
  c.texts.insert(QStringLiteral("preferred_language"), d.preferredLanguage);
  c.texts.insert(QStringLiteral("region_label"), d.regionLabel);
  c.texts.insert(QStringLiteral("contact_value"), d.contactValue);
  c.texts.insert(QStringLiteral("source_channel"), d.sourceChannel);
  c.texts.insert(QStringLiteral("budget_note"), d.budgetNote);
  c.texts.insert(QStringLiteral("follow_up_summary"), d.followUpSummary);
  c.texts.insert(QStringLiteral("internal_note"), d.internalNote);
  c.texts.insert(QStringLiteral("gender"), d.gender);
  c.texts.insert(QStringLiteral("lifecycle_stage"), d.lifecycleStage);
  c.texts.insert(QStringLiteral("intent_level"), d.intentLevel);
  c.texts.insert(QStringLiteral("contact_platform"), d.contactPlatform);
  c.lists.insert(QStringLiteral("interested_products"), d.interestedProducts);
  c.lists.insert(QStringLiteral("tags"), d.tags);
  c.nextFollowUpAt = d.nextFollowUpAt;
  c.custom = draft_rules::heldCustomValues(d.customFieldValues, _definitions);
  return c;
}

ContactCardPanelProvider::WorkingCopy ContactCardPanelProvider::workingCopy() const {
  return WorkingCopy{_texts, _lists, _nextFollowUpAt, _custom};
}

// Replaces all held values at once, then recomputes _dirty from them. The revision is raised
// before formReplaced so that listeners already read the new number.
void ContactCardPanelProvider::applyDraft(const ConversationContactCardDraft &d) {
  WorkingCopy c = copyOfDraft(d);
  _texts = std::move(c.texts);
  _lists = std::move(c.lists);
  _nextFollowUpAt = c.nextFollowUpAt;
  _custom = std::move(c.custom);
  _dirty = !draft_rules::draftsEqual(buildDraft(), _card ? _card->toDraft() : ConversationContactCardDraft::empty(),
                                     _definitions);
  ++_formRevision;
  emit formReplaced();
}

namespace {
// Two missing moments are equal, and present ones are compared as instants, so the same moment
// written in another time zone is no edit.
bool sameMoment(const std::optional<QDateTime> &a, const std::optional<QDateTime> &b) {
  return a.has_value() == b.has_value() && (!a || a->toMSecsSinceEpoch() == b->toMSecsSinceEpoch());
}
}  // namespace

// Lays the operator's changes over the card just applied, field by field. Only values that differ
// between "edited" and "base" are brought over. If base has age "30", edited has "31" and the new
// card has a new region, the form ends with age "31" and the new region. A field changed on both
// sides keeps the operator's value.
void ContactCardPanelProvider::keepEdits(const WorkingCopy &edited, const WorkingCopy &base) {
  bool kept = false;
  for (auto it = edited.texts.cbegin(); it != edited.texts.cend(); ++it) {
    if (it.value() == base.texts.value(it.key())) continue;
    _texts.insert(it.key(), it.value());
    kept = true;
  }
  for (auto it = edited.lists.cbegin(); it != edited.lists.cend(); ++it) {
    if (it.value() == base.lists.value(it.key())) continue;
    _lists.insert(it.key(), it.value());
    kept = true;
  }
  if (!sameMoment(edited.nextFollowUpAt, base.nextFollowUpAt)) {
    _nextFollowUpAt = edited.nextFollowUpAt;
    kept = true;
  }
  for (const auto &entry : edited.custom) {
    const bj::value *before = base.custom.if_contains(entry.key());
    if (before && *before == entry.value()) continue;
    // A null where the base has no entry means no value on both sides, so it is not an edit.
    if (!before && entry.value().is_null()) continue;
    // A field the new layout no longer has is not brought back.
    if (!definition(QString::fromUtf8(entry.key().data(), qsizetype(entry.key().size())))) continue;
    _custom[entry.key()] = entry.value();
    kept = true;
  }
  if (!kept) return;
  // Compared again with the new card, because the server may already hold the same values; then
  // nothing is left to save and the save state stays as the caller set it.
  _dirty = !draft_rules::draftsEqual(buildDraft(), _card ? _card->toDraft() : ConversationContactCardDraft::empty(),
                                     _definitions);
  if (_dirty) _saveState = Unsaved;
  ++_formRevision;
  emit formReplaced();
}

// Snapshot for keepEdits: the form as it stands and the card it was edited from. None when nothing
// differs, so callers skip the merge.
std::optional<ContactCardPanelProvider::PendingEdits> ContactCardPanelProvider::pendingEdits() const {
  if (!_dirty) return std::nullopt;
  return PendingEdits{workingCopy(), copyOfDraft(_card ? _card->toDraft() : ConversationContactCardDraft::empty())};
}

// ---------------------------------------------------------------------------------------
// Editing
// ---------------------------------------------------------------------------------------

ConversationContactCardDraft ContactCardPanelProvider::buildDraft() const {
  // Builds what is compared and saved from the held values. Texts are trimmed here and not while
  // typing, so "Ann " stays in the field while the draft carries "Ann".
  ConversationContactCardDraft d;
  auto t = [this](const char *key) { return _texts.value(QString::fromLatin1(key)).trimmed(); };
  d.cardName = t("card_name");
  d.gender = t("gender");
  d.age = draft_rules::parseAge(_texts.value(QStringLiteral("age")));
  d.lifecycleStage = t("lifecycle_stage");
  d.intentLevel = t("intent_level");
  d.preferredLanguage = t("preferred_language");
  d.regionLabel = t("region_label");
  d.contactPlatform = t("contact_platform");
  d.contactValue = t("contact_value");
  d.sourceChannel = t("source_channel");
  d.interestedProducts = _lists.value(QStringLiteral("interested_products"));
  d.tags = _lists.value(QStringLiteral("tags"));
  d.customFieldValues = draft_rules::customDraft(_custom, _definitions);
  d.budgetNote = t("budget_note");
  d.nextFollowUpAt = _nextFollowUpAt;
  d.followUpSummary = t("follow_up_summary");
  d.internalNote = t("internal_note");
  return d;
}

// Runs after each accepted edit. Dirty means different from the card, not touched: with age "30"
// on the card, typing "31" gives Unsaved and typing "30" again gives Idle.
void ContactCardPanelProvider::markDirty() {
  _dirty = !draft_rules::draftsEqual(buildDraft(), _card ? _card->toDraft() : ConversationContactCardDraft::empty(),
                                     _definitions);
  // A conflict must stay visible while the operator goes on typing, and a running save keeps its
  // state until runSave sets the outcome.
  if (_saveState != Conflict && _saveState != Saving) _saveState = _dirty ? Unsaved : Idle;
  if (_dirty) _statusMessage = UnsavedChanges;
  _errorText.reset();
  emit stateChanged();
}

QString ContactCardPanelProvider::text(const QString &key, int, bool) const { return _texts.value(key); }

void ContactCardPanelProvider::setText(const QString &key, const QString &value) {
  if (!textKeys().contains(key) || !canEdit()) return;
  const QString v = choiceKeys().contains(key) ? value.trimmed() : value;
  // Writing back the held value ends here, so a field that echoes its own text does not clear the
  // error or emit stateChanged.
  if (_texts.value(key) == v) return;
  _texts.insert(key, v);
  markDirty();
}

QStringList ContactCardPanelProvider::list(const QString &key, int, bool) const { return _lists.value(key); }

void ContactCardPanelProvider::setList(const QString &key, const QStringList &values) {
  if (!listKeys().contains(key) || !canEdit()) return;
  if (_lists.value(key) == values) return;
  _lists.insert(key, values);
  markDirty();
}

// Returns false for a key that is not a list, a card that cannot be edited or blank input. True
// does not prove that a chip was added: a full list, or a value already there in another letter
// case, also gives true and leaves the list as it was.
bool ContactCardPanelProvider::appendChip(const QString &key, const QString &input) {
  if (!listKeys().contains(key) || !canEdit()) return false;
  const QString value = input.trimmed();
  if (value.isEmpty()) return false;
  QStringList values = _lists.value(key);
  if (values.size() >= kMaxChips || values.contains(value, Qt::CaseInsensitive)) return true;
  values.append(value.left(40));
  setList(key, values);
  return true;
}

// Removes the first exact match, case included. The key and the right to edit are checked by
// setList, which works on the changed copy.
void ContactCardPanelProvider::removeChip(const QString &key, const QString &value) {
  QStringList values = _lists.value(key);
  const qsizetype at = values.indexOf(value);
  if (at < 0) return;
  values.removeAt(at);
  setList(key, values);
}

void ContactCardPanelProvider::setNextFollowUpAt(const QDateTime &moment) {
  if (!canEdit()) return;
  // An invalid QDateTime is how a caller clears the follow-up; it is held as none.
  std::optional<QDateTime> v = moment.isValid() ? std::optional<QDateTime>(moment) : std::nullopt;
  if (v.has_value() == _nextFollowUpAt.has_value() && (!v || v->toMSecsSinceEpoch() == _nextFollowUpAt->toMSecsSinceEpoch()))
    return;
  _nextFollowUpAt = v;
  markDirty();
}

QString ContactCardPanelProvider::customText(const QString &key, int, bool) const {
  return card_json::text(member(_custom, stdKey(key)));
}

// Only keys of current non-system definitions are accepted, since definition() skips system
// fields. Single-choice values are trimmed at once, like the built-in choices.
void ContactCardPanelProvider::setCustomText(const QString &key, const QString &value) {
  const ConversationContactCardFieldDefinition *d = definition(key);
  if (!d || !canEdit()) return;
  const QString v = d->fieldType == u"single_select" ? value.trimmed() : value;
  const bj::value *held = member(_custom, stdKey(key));
  // A held value that is not a string is never taken as equal, so it is replaced by text even if
  // it would read the same.
  if (held && held->is_string() && json::toQString(held->get_string()) == v) return;
  _custom[stdKey(key)] = json::str(v);
  markDirty();
}

QStringList ContactCardPanelProvider::customList(const QString &key, int, bool) const {
  return draft_rules::normalizeTexts(member(_custom, stdKey(key)));
}

void ContactCardPanelProvider::setCustomList(const QString &key, const QStringList &values) {
  if (!definition(key) || !canEdit()) return;
  bj::array a;
  for (const QString &v : values) a.push_back(json::str(v));
  _custom[stdKey(key)] = std::move(a);
  markDirty();
}

bool ContactCardPanelProvider::customFlag(const QString &key, int, bool) const {
  return card_json::flag(member(_custom, stdKey(key)));
}

void ContactCardPanelProvider::setCustomFlag(const QString &key, bool on) {
  if (!definition(key) || !canEdit()) return;
  _custom[stdKey(key)] = on;
  markDirty();
}

QDateTime ContactCardPanelProvider::customMoment(const QString &key, int, bool) const {
  return card_json::moment(member(_custom, stdKey(key))).value_or(QDateTime());
}

void ContactCardPanelProvider::setCustomMoment(const QString &key, const QDateTime &moment) {
  if (!definition(key) || !canEdit()) return;
  // Clearing stores a null instead of removing the key. keepEdits walks the edited entries, so a
  // removed key would go unnoticed there and the old moment would come back.
  _custom[stdKey(key)] = moment.isValid() ? bj::value(json::str(card_json::formatMoment(moment))) : bj::value(nullptr);
  markDirty();
}

// The pointer leads into _definitions, so it holds only until the next applyResponse or reset
// replaces that list.
const ConversationContactCardFieldDefinition *ContactCardPanelProvider::definition(const QString &key) const {
  for (const ConversationContactCardFieldDefinition &d : _definitions)
    if (!d.isSystem && d.fieldKey == key) return &d;
  return nullptr;
}

// ---------------------------------------------------------------------------------------
// Saving
// ---------------------------------------------------------------------------------------

void ContactCardPanelProvider::save() {
  // One save at a time: the flag stays up until runSave has its answer, even if the operator moves
  // to another conversation meanwhile.
  if (_saving || !canEdit() || !hasConversation() || _notice) return;
  // The version the edits are based on goes along with the draft; 0 is sent when no card is held.
  const qint64 version = _card ? _card->version : 0;
  _saving = true;
  _saveState = Saving;
  _errorText.reset();
  _statusMessage = SavingCard;
  // Remembers what was sent, so that runSave can tell values typed during the save from those the
  // save already covers.
  _savingFrom = workingCopy();
  emit stateChanged();
  runDetached(runSave(_contextKey, _accountId, _conversationId, _participantUserId, version, buildDraft()),
              QStringLiteral("ContactCardPanelProvider::save"));
}

// Every argument is a copy taken at save time, so the request and its result belong to the
// conversation saved, not to the one shown when the answer comes. The outcome is one of three:
// saved, refused with the latest card, or failed with a text.
QCoro::Task<void> ContactCardPanelProvider::runSave(QString key, QString account, QString conversation,
                                                    QString participant, qint64 version,
                                                    ConversationContactCardDraft draft) {
  QPointer<ContactCardPanelProvider> self(this);
  std::optional<ConversationContactCardResponse> saved, latest;
  QString failure;
  try {
    const bj::object body = co_await _api.saveConversationContactCard(account, conversation, draft.toJson(), version);
    saved = ConversationContactCardResponse::fromJson(body);
  } catch (const ConversationContactCardConflictException &e) {
    latest = ConversationContactCardResponse::fromJson(e.latest());
    failure = e.message();
  } catch (const AppException &e) {
    failure = e.message();
  } catch (const std::exception &e) {
    failure = QString::fromUtf8(e.what());
  }
  if (!self) co_return;
  // Done before the context check: the status of the saved conversation is updated even when the
  // panel shows another one by now.
  if (saved) _statuses.applyResponse(account, conversation, participant, *saved);
  // The panel has moved on, so the result must not reach its draft or card. Only the saving marks
  // are cleared, which lets the next save start.
  if (key != _contextKey) {
    _savingFrom.reset();
    _saving = false;
    if (_saveState == Saving) _saveState = Idle;
    emit stateChanged();
    co_return;
  }
  _saving = false;
  const std::optional<WorkingCopy> sent = std::exchange(_savingFrom, std::nullopt);
  if (saved) {
    _cache.insert(key, *saved);
    _lastSavedVersion = saved->card.version;
    // What was typed while the save ran stays, unsaved.
    const WorkingCopy typed = workingCopy();
    // Overwrites the form, hence the copy in "typed" just before. If "30" was sent as age and "31"
    // typed meanwhile, the card comes back with 30, keepEdits restores "31", and the state goes
    // from Saved to Unsaved.
    applyResponse(*saved, false);
    _saveState = Saved;
    _statusMessage = SavedCard;
    if (sent) keepEdits(typed, *sent);
    if (_dirty) _statusMessage = UnsavedChanges;
  } else if (latest) {
    // The draft and _card stay as they are, so the operator still sees what was typed; the
    // server's card waits in _latestConflict for refreshFromConflict.
    _cache.insert(key, *latest);
    _saveState = Conflict;
    _latestConflict = *latest;
    _errorText = failure;
    _statusMessage = SaveConflict;
  } else {
    _saveState = Error;
    _errorText = cleanError(failure);
    _statusMessage = SaveFailed;
  }
  emit stateChanged();
}

// Settles a conflict by taking the server's card and laying the operator's edits over it. If the
// latest card has not arrived, it falls back to reload(), which keeps the edits in the same way.
void ContactCardPanelProvider::refreshFromConflict() {
  if (_latestConflict) {
    // A copy is required: applyResponse resets _latestConflict before it has finished reading its
    // argument.
    const ConversationContactCardResponse latest = *_latestConflict;
    // Must be taken before applyResponse, while _card is still the version the edits were made on.
    const std::optional<PendingEdits> keep = pendingEdits();
    applyResponse(latest, false);
    _saveState = Idle;
    // The operator's changes stay beside the colleague's values, unsaved.
    if (keep) keepEdits(keep->edited, keep->base);
    _statusMessage = RefreshedAfterConflict;
    _errorText.reset();
    emit stateChanged();
    return;
  }
  reload();
}

QString ContactCardPanelProvider::cleanError(const QString &text) {
  QString t = text.trimmed();
  // "Exception:" has 10 characters, so "Exception: timeout" becomes "timeout". Only one such
  // prefix is removed.
  if (t.startsWith(QLatin1String("Exception:"))) t = t.mid(10).trimmed();
  return t;
}

// ---------------------------------------------------------------------------------------
// Realtime
// ---------------------------------------------------------------------------------------

void ContactCardPanelProvider::onCardUpdated(const WSMessage &message) {
  if (!_active) return;
  const bj::object &payload = message.payloadObject();
  if (payload.empty()) return;
  const QString account = card_json::text(member(payload, "account_id"));
  const QString conversation = card_json::text(member(payload, "conversation_id"));
  const QString participant = card_json::text(member(payload, "participant_user_id"));
  const std::optional<qint64> updater = card_json::optionalInt(member(payload, "updated_by_cs_account_id"));
  const qint64 version = card_json::integer(member(payload, "version"));
  // The participant named on the card comes before the one given by the context, which may be
  // blank.
  const QString shown = _card && !_card->participantUserId.trimmed().isEmpty() ? _card->participantUserId.trimmed()
                                                                               : _participantUserId;
  if (account.isEmpty() || account != _accountId || _conversationId.isEmpty()) return;
  // The account must match, but an event from another conversation still counts when it names the
  // participant shown here.
  if (conversation != _conversationId && !participant.isEmpty() && participant != shown) return;
  if (!_dirty) {
    startLoad(true);
    emit stateChanged();
    return;
  }
  // Edits are pending. The echo of this editor's own save (the operator's id and the version
  // it saved, or is saving) changes nothing; anything else is a colleague's change.
  const bool byMe = updater && *updater != 0 && *updater == _operatorId();
  // The echo can arrive before the save's own reply. With the card at version 7 a running save
  // expects 8, so an event with 8 from this operator is ignored; once the reply is in,
  // _lastSavedVersion covers the same number. The -1 matches nothing because the version must be
  // above 0.
  const qint64 savingTo = _saving && _card ? _card->version + 1 : -1;
  if (byMe && version > 0 && (version == _lastSavedVersion || version == savingTo)) return;
  _saveState = Conflict;
  _statusMessage = ColleagueUpdated;
  emit stateChanged();
  runDetached(fetchLatestQuietly(), QStringLiteral("ContactCardPanelProvider::fetchLatestQuietly"));
}

void ContactCardPanelProvider::onFieldsUpdated(const WSMessage &) {
  // Each cached response carries its own field definitions, so all of them may be outdated, not
  // just the one shown. This comes before the _active check because an inactive panel would
  // otherwise show old fields from the cache later.
  _cache.clear();
  if (!_active || !hasConversation() || _notice) return;
  // New definitions would replace the form under the operator's hands, so pending edits turn this
  // into a conflict; without edits a silent load brings the new fields in.
  if (_dirty) {
    _saveState = Conflict;
    _statusMessage = FieldsUpdated;
    emit stateChanged();
    runDetached(fetchLatestQuietly(), QStringLiteral("ContactCardPanelProvider::fetchLatestQuietly"));
    return;
  }
  startLoad(true);
  emit stateChanged();
}
