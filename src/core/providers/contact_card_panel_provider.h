#pragma once

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

#include "core/models/conversation_contact_card.h"

class ApiService;
class ConversationContactCardStatusService;
class WebSocketService;
class WindowRuntime;
struct WSMessage;

// The window's contact-card editor state: which conversation's card is shown, the card as
// last loaded, the operator's working copy, and the save with its version. One per window
// (the panel is rebuilt as the operator switches tools; the working copy stays here, so
// nothing typed is lost by closing the panel). Its cache of replies by context (account id,
// "|", conversation id) lets a conversation shown before appear at once while it reloads.
//
// Rules:
// - A save sends the version of the card the working copy was made from. The backend refuses
//   an older one (409): the state becomes `Conflict`, the edits stay, and the newest card is
//   kept until the operator refreshes: the newest card comes in and the fields the operator
//   changed keep the operator's values, shown as unsaved beside the colleague's.
// - What is typed while a save runs is kept: the saved card comes in for the other fields,
//   and those typed stay as typed, unsaved.
// - Another operator's change while the copy is edited takes the conflict path too; without
//   edits the card reloads quietly. An event is the operator's own only when it carries the
//   operator's id and the version this editor just saved; with edits pending such an echo
//   changes nothing.
// - A field-layout change empties the cache; with edits pending it is a conflict.
// - Replies are matched to the context they were asked for; a load asked for while one runs
//   for the same context runs once more after it, and the earlier reply is dropped.
// - Notice conversations and incomplete ids never cause a request.
// Texts are not made here: the status line is a `StatusMessage` the screen words.
class ContactCardPanelProvider : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("one per window")
  Q_PROPERTY(QString contextKey READ contextKey NOTIFY contextChanged FINAL)
  Q_PROPERTY(bool hasConversation READ hasConversation NOTIFY contextChanged FINAL)
  Q_PROPERTY(bool noticeConversation READ noticeConversation NOTIFY contextChanged FINAL)
  Q_PROPERTY(bool loading READ loading NOTIFY stateChanged FINAL)
  Q_PROPERTY(bool saving READ saving NOTIFY stateChanged FINAL)
  Q_PROPERTY(SaveState saveState READ saveState NOTIFY stateChanged FINAL)
  Q_PROPERTY(StatusMessage statusMessage READ statusMessage NOTIFY stateChanged FINAL)
  Q_PROPERTY(QString errorText READ errorText NOTIFY stateChanged FINAL)
  Q_PROPERTY(bool hasError READ hasError NOTIFY stateChanged FINAL)
  Q_PROPERTY(bool exists READ exists NOTIFY stateChanged FINAL)
  Q_PROPERTY(bool canView READ canView NOTIFY stateChanged FINAL)
  Q_PROPERTY(bool canEdit READ canEdit NOTIFY stateChanged FINAL)
  Q_PROPERTY(bool dirty READ dirty NOTIFY stateChanged FINAL)
  Q_PROPERTY(bool canSave READ canSave NOTIFY stateChanged FINAL)
  Q_PROPERTY(QString updatedByDisplayName READ updatedByDisplayName NOTIFY stateChanged FINAL)
  Q_PROPERTY(QDateTime updatedAt READ updatedAt NOTIFY stateChanged FINAL)
  Q_PROPERTY(qint64 version READ version NOTIFY stateChanged FINAL)
  // Bumped whenever the working copy is replaced from outside (a reply applied, a context
  // change): fields re-read their values.
  Q_PROPERTY(int formRevision READ formRevision NOTIFY formReplaced FINAL)
 public:
  enum SaveState { Idle, Loading, Unsaved, Saving, Saved, Conflict, Error };
  Q_ENUM(SaveState)
  enum StatusMessage {
    NoMessage,
    NoticeConversation,
    CacheShownCardExists,
    CacheShownValidating,
    LoadingCard,
    Synced,
    NoCardYet,
    SavingCard,
    SavedCard,
    SaveConflict,
    SaveFailed,
    RefreshedAfterConflict,
    ColleagueUpdated,
    FieldsUpdated,
    UnsavedChanges,
  };
  Q_ENUM(StatusMessage)

  using OperatorId = std::function<qint64()>;
  ContactCardPanelProvider(ApiService &api, WebSocketService &ws, ConversationContactCardStatusService &statuses,
                           OperatorId operatorId, QObject *parent = nullptr);
  ~ContactCardPanelProvider() override;
  static std::unique_ptr<ContactCardPanelProvider> createDefault(WindowRuntime &runtime);

  // The conversation shown: its id, its own account id, the peer's uid; `fallbackAccountId`
  // (the home screen's account) stands in when the conversation names none. An empty
  // conversation id shows no conversation.
  Q_INVOKABLE void setContext(const QString &conversationId, const QString &conversationAccountId,
                              const QString &participantUserId, const QString &fallbackAccountId);
  // While no panel shows the card, realtime events only keep the cache right.
  Q_INVOKABLE void setActive(bool active) { _active = active; }

  Q_INVOKABLE void reload();  // a visible load (the error card's retry)
  Q_INVOKABLE void save();
  Q_INVOKABLE void refreshFromConflict();

  // The working copy. System keys: the nine text fields ("card_name", "age",
  // "preferred_language", "region_label", "contact_value", "source_channel", "budget_note",
  // "follow_up_summary", "internal_note"), the four choices ("gender", "lifecycle_stage",
  // "intent_level", "contact_platform"), the two chip lists ("interested_products", "tags").
  // The getters take the form's revision and dirty flag, which they do not read: a field's
  // binding passes them so that it is asked again when the card loads or an edit lands (a
  // read whose value a binding does not use registers no dependency once it is compiled).
  Q_INVOKABLE QString text(const QString &key, int formRevision = 0, bool dirty = false) const;
  Q_INVOKABLE void setText(const QString &key, const QString &value);
  Q_INVOKABLE QStringList list(const QString &key, int formRevision = 0, bool dirty = false) const;
  Q_INVOKABLE void setList(const QString &key, const QStringList &values);
  // Adds a chip: false (the input keeps its text) for a blank input; true otherwise (the input
  // is cleared), adding nothing when a value equal but for letter case is there or 20 are.
  Q_INVOKABLE bool appendChip(const QString &key, const QString &input);
  Q_INVOKABLE void removeChip(const QString &key, const QString &value);
  Q_INVOKABLE QDateTime nextFollowUpAt(int = 0, bool = false) const { return _nextFollowUpAt.value_or(QDateTime()); }
  Q_INVOKABLE void setNextFollowUpAt(const QDateTime &moment);  // invalid clears
  // Custom fields by key: texts (text, textarea, number, single_select), lists
  // (multi_select), flags (boolean), moments (datetime).
  Q_INVOKABLE QString customText(const QString &key, int formRevision = 0, bool dirty = false) const;
  Q_INVOKABLE void setCustomText(const QString &key, const QString &value);
  Q_INVOKABLE QStringList customList(const QString &key, int formRevision = 0, bool dirty = false) const;
  Q_INVOKABLE void setCustomList(const QString &key, const QStringList &values);
  Q_INVOKABLE bool customFlag(const QString &key, int formRevision = 0, bool dirty = false) const;
  Q_INVOKABLE void setCustomFlag(const QString &key, bool on);
  Q_INVOKABLE QDateTime customMoment(const QString &key, int formRevision = 0, bool dirty = false) const;
  Q_INVOKABLE void setCustomMoment(const QString &key, const QDateTime &moment);

  static constexpr int kMaxChips = 20;

  QString contextKey() const { return _contextKey; }
  bool hasConversation() const { return !_conversationId.isEmpty() && !_accountId.isEmpty(); }
  bool noticeConversation() const { return _notice; }
  bool loading() const { return _loading; }
  bool saving() const { return _saving; }
  SaveState saveState() const { return _saveState; }
  StatusMessage statusMessage() const { return _statusMessage; }
  QString errorText() const { return _errorText.value_or(QString()); }
  bool hasError() const { return _errorText.has_value(); }
  bool exists() const { return _exists; }
  bool canView() const { return _permissions.canViewProfile; }
  bool canEdit() const { return _permissions.canViewProfile && _permissions.canEditProfile; }
  bool dirty() const { return _dirty; }
  bool canSave() const { return canEdit() && _dirty && !_saving; }
  QString updatedByDisplayName() const { return _updatedByDisplayName; }
  QDateTime updatedAt() const { return _card ? _card->updatedAt.value_or(QDateTime()) : QDateTime(); }
  qint64 version() const { return _card ? _card->version : 0; }
  int formRevision() const { return _formRevision; }

  const QList<ConversationContactCardFieldDefinition> &fieldDefinitions() const { return _definitions; }
  const std::optional<ConversationContactCard> &card() const { return _card; }
  // The working copy as a draft (texts trimmed, custom values of the visible fields).
  ConversationContactCardDraft buildDraft() const;
  bool hasCached(const QString &key) const { return _cache.contains(key); }
  bool requestRunning() const { return _runningLoad != 0; }
  const std::optional<ConversationContactCardResponse> &latestConflictSnapshot() const { return _latestConflict; }

 signals:
  void contextChanged();
  void stateChanged();
  void formReplaced();
  void definitionsChanged();

 private:
  void syncContext();
  void reset();
  void startLoad(bool silent);
  QCoro::Task<void> load(bool silent, QString key, QString account, QString conversation, quint64 generation,
                         quint64 loadId);
  QCoro::Task<void> runSave(QString key, QString account, QString conversation, QString participant,
                            qint64 version, ConversationContactCardDraft draft);
  QCoro::Task<void> fetchLatestQuietly();
  void applyResponse(const ConversationContactCardResponse &response, bool preserveSaved);
  void applyDraft(const ConversationContactCardDraft &draft);

  // The working copy's fields as held (texts untrimmed).
  struct WorkingCopy {
    QHash<QString, QString> texts;
    QHash<QString, QStringList> lists;
    std::optional<QDateTime> nextFollowUpAt;
    boost::json::object custom;
  };
  WorkingCopy workingCopy() const;
  WorkingCopy copyOfDraft(const ConversationContactCardDraft &draft) const;
  // Puts back, over the copy now held, each field in which `edited` differs from `base`;
  // the state becomes unsaved when that leaves edits.
  void keepEdits(const WorkingCopy &edited, const WorkingCopy &base);
  // The operator's edits against the card they were made on, while a reload replaces that card.
  struct PendingEdits {
    WorkingCopy edited, base;
  };
  std::optional<PendingEdits> pendingEdits() const;
  void markDirty();
  void setStatus(SaveState state, std::optional<StatusMessage> message = std::nullopt);
  void onCardUpdated(const WSMessage &message);
  void onFieldsUpdated(const WSMessage &message);
  static QString cleanError(const QString &text);
  const ConversationContactCardFieldDefinition *definition(const QString &key) const;

  ApiService &_api;
  ConversationContactCardStatusService &_statuses;
  OperatorId _operatorId;
  bool _active = true;

  QHash<QString, ConversationContactCardResponse> _cache;

  // Context.
  QString _conversationId, _accountId, _participantUserId, _contextKey;
  bool _notice = false;
  quint64 _generation = 0;  // bumped on every context change

  // The card shown.
  ConversationContactCardPermissions _permissions;
  std::optional<ConversationContactCard> _card;
  std::optional<ConversationContactCardResponse> _latestConflict;
  QList<ConversationContactCardFieldDefinition> _definitions;
  bool _exists = false;
  QString _updatedByDisplayName;
  qint64 _lastSavedVersion = -1;
  std::optional<WorkingCopy> _savingFrom;       // the copy a running save sent
  std::optional<PendingEdits> _keepOnReload;    // edits a visible reload keeps

  // State.
  bool _loading = false;
  bool _saving = false;
  bool _dirty = false;
  SaveState _saveState = Idle;
  StatusMessage _statusMessage = NoMessage;
  std::optional<QString> _errorText;
  QString _loadingKey;         // the context whose load runs
  quint64 _runningLoad = 0;    // that load's id
  quint64 _loadCounter = 0;
  bool _loadAgain = false;     // a load was asked for while it ran
  bool _loadAgainSilent = true;
  int _formRevision = 0;

  // The working copy.
  QHash<QString, QString> _texts;    // system text fields and choices
  QHash<QString, QStringList> _lists;  // chip lists
  std::optional<QDateTime> _nextFollowUpAt;
  boost::json::object _custom;  // held custom values (contact_card_draft_rules.h)
};
