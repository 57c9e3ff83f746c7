#pragma once

#include <QCoreApplication>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include <qcoro/qcorotask.h>

#include "core/models/app_settings.h"
#include "core/models/conversation.h"
#include "core/models/message.h"
#include "core/models/workstation_notice.h"
#include "core/utils/hashed_text.h"

class MessageProvider;
struct MessageState;
class Timer;

// Texts, each with the time it was taken (the DM alerts' fingerprints), kept in blocks of
// their own: a text is copied into the newest block, and a block goes once no text of it is
// held. A flood of alerts then makes no small allocation per text: the fingerprints live for
// a window of seconds, one per message among the message's short-lived allocations, and as
// strings of their own they pinned the heap's pages until long after the flood.
//
// The texts are found through one flat table of slots (open addressing, linear probing, at
// most half full), each slot holding the text's hash, where it lies and its time: a lookup
// reads one slot and compares a text only when the hashes agree (a flood's fingerprints
// share a long common start and are mostly of one length), and the table grows by one
// allocation, moving slots without hashing a text again. A removal closes its gap by moving
// the later slots of its run back, so no slot stands for a removed text.
class TimedTexts {
 public:
  static constexpr qsizetype kBlockUnits = 64 * 1024;  // 128 KiB of UTF-16

  TimedTexts();
  ~TimedTexts();
  TimedTexts(const TimedTexts &) = delete;
  TimedTexts &operator=(const TimedTexts &) = delete;

  // The time `text` was taken at; nothing when it is not held.
  std::optional<qint64> timeOf(QStringView text) const;
  // Holds `text` taken at `at` (in place of its earlier time, when held).
  void put(QStringView text, qint64 at);
  // put for a text not held (the caller has just found it absent).
  void putNew(QStringView text, qint64 at);
  // Holds `text` taken at `at` when it is not held; when it is, answers its time and changes
  // nothing. One lookup.
  std::optional<qint64> putIfAbsent(QStringView text, qint64 at);
  bool remove(QStringView text);
  // Removes every text taken at `cutoff` or before; answers how many went. The table is
  // made again for the texts left (a flood's table shrinks with it).
  qsizetype removeTakenBy(qint64 cutoff);
  // The earliest time held; `fallback` when empty.
  qint64 earliest(qint64 fallback) const;
  // Forgets every text; the blocks and the table go too.
  void clear();

  qsizetype size() const { return _size; }
  bool isEmpty() const { return _size == 0; }
  // The blocks held (the storage's extent, for the tests).
  qsizetype blockCount() const { return qsizetype(_blocks.size()); }
  // The table's slots (0 when it holds none; for the tests).
  qsizetype slotCount() const { return _mask ? qsizetype(_mask + 1) : 0; }

 private:
  struct Block {
    std::unique_ptr<char16_t[]> units;
    qsizetype capacity = 0;
    qsizetype used = 0;
    qsizetype held = 0;  // texts of the table stored here
  };
  // A slot: empty while `text` is null.
  struct Slot {
    size_t hash = 0;
    const char16_t *text = nullptr;
    qint64 at = 0;
    qint32 length = 0;
    quint32 block = 0;  // its serial (wrapping): the front block's is _frontSerial
  };
  static size_t hashOf(QStringView text) { return qHash(text, QHashSeed::globalSeed()); }
  // The slot holding `text`, or the empty slot where its probe ends (the table has slots).
  size_t probe(QStringView text, size_t hash) const;
  // Room for one text more: the table made (or doubled) when it would pass half full.
  void reserveOneMore();
  void rehash(size_t capacity);
  // Empties the slot at `at`, moving the later slots of its run back into the gap.
  void eraseSlot(size_t at);
  // Copies `text` to the newest block; its serial and the copy.
  std::pair<quint32, const char16_t *> store(QStringView text);
  void release(quint32 block);
  // A newest block with room for `units`; true when one was added for them.
  bool makeRoom(qsizetype units);

  std::unique_ptr<Slot[]> _slots;
  size_t _mask = 0;  // slots - 1; 0 while there is no table
  qsizetype _size = 0;
  std::deque<Block> _blocks;
  quint32 _frontSerial = 0;
};

// When the chat core raises a desktop alert, and what it says. Three kinds: workstation
// notices new since the previous fetch, one notice pushed in real time, and an incoming
// direct message; plus, once per signed-in operator, the "while away" alerts for unread
// conversations (the offline-unread recovery). The toast itself is NotificationService's.
//
// One message gives one alert whatever road it comes by: every alerted id (notice ids, DM
// ids, DM dedupe ids, the recovery's ids) goes into one set of the last 300, and a DM's
// fingerprint (account, conversation, side, sender, type, second, text) blocks a copy under
// another id for 12 s. A DM alert is raised only when alerts are on, the message is new and
// the peer's, its conversation is not muted and not on screen at its end. A toast that fails
// releases a DM's reservation.
//
// Recovery: scheduled 450 ms after its last trigger (1,200 ms for its own retries, at most
// three per operator), it loads up to 40 conversations of every account with unread
// messages (unfiltered: the operator's list filter and search do not apply), picks one per
// account (the newest unread one whose last message is the peer's) and alerts the five most
// recently active. Finished for the operator once it alerted, or after the third retry that
// found nothing; an operator switch starts it over.
class DesktopAlerts {
  Q_DECLARE_TR_FUNCTIONS(DesktopAlerts)

 public:
  static constexpr int kRememberedIds = 300;
  static constexpr qint64 kFingerprintWindowMs = 12'000;
  static constexpr qsizetype kFingerprintsForHeapRelease = 2'000;
  static constexpr int kBodyLength = 160;
  static constexpr int kRecoveryDelayMs = 450;
  static constexpr int kRecoveryRetryMs = 1'200;
  static constexpr int kRecoveryRetries = 3;
  static constexpr int kRecoveryPageSize = 40;
  static constexpr int kRecoveryAlerts = 5;
  // The "while away" alerts already raised (operator and alert id), kept in the window's
  // preferences so that the same alert does not come again at the next start or sign-in;
  // the newest ones, at most this many.
  static inline const QString kShownOfflineAlertsKey = QStringLiteral("chat_offline_alerts_shown");
  static constexpr int kShownOfflineAlerts = 60;
  // What the operator has already been told of or has seen waiting: every unread
  // conversation a recovery looked at (with its last activity and unread count) and every
  // DM alerted live (its conversation and second). A "while away" alert is only for a
  // conversation that has had news since, so neither a conversation that was already
  // waiting at the last start (read one of its account, and the next one comes up) nor a
  // DM alerted live comes again as "while away" at the next start. The newest ones, at most
  // this many; the live ones are written kSeenWriteDelayMs after the last.
  static inline const QString kSeenMessagesKey = QStringLiteral("chat_offline_alerts_seen");
  static constexpr int kSeenMessages = 1'000;
  // How far back a recovery that stopped early has seen everything waiting: it loads the
  // lists of the latest active accounts only, and what the accounts after them hold is no
  // newer than the last one's activity. Every unread conversation with no activity after
  // that time counts as seen waiting at later starts too, and an account with none is not
  // loaded again. "operator|milliseconds", one entry an operator.
  static inline const QString kSeenUntilKey = QStringLiteral("chat_offline_alerts_seen_until");
  static constexpr int kSeenWriteDelayMs = 2'000;
  // "operator|account|conversation|second|state": the second of the conversation's last
  // activity (of the message for a live alert), the state its unread count when a recovery
  // saw it waiting, "live" for a live alert.
  static QString seenKey(const QString &operatorId, const QString &accountId, const QString &conversationId,
                         qint64 activeMs, const QString &state);

  // What the alerts ask of the other parts of the chat core; the facade hands it over and
  // the alerts hold no other part.
  struct Links {
    // Live chat: whether a view shows the conversation in the foreground now.
    std::function<bool(const QString &accountId, const QString &conversationId)> conversationOnScreen;
    // The store: one unfiltered page of an account's conversation list, from the backend.
    std::function<QCoro::Task<QList<Conversation>>(QString accountId, int pageSize)> loadAccountList;
    // The workstation notices as held now: the system section, then the supervisor's.
    std::function<QList<WorkstationNotice>()> workstationNotices;
  };

  DesktopAlerts(MessageProvider &facade, MessageState &state);
  void setLinks(Links links) { _links = std::move(links); }
  ~DesktopAlerts();

  // ---- settings --------------------------------------------------------------------------
  void syncNotificationSettings(const AppSettings &settings);
  const std::optional<AppSettings> &settings() const { return _settings; }
  bool enabled() const { return _settings && _settings->notificationEnabled; }

  // ---- workstation notices ------------------------------------------------------------------
  QCoro::Task<void> notifyNewUnreadMessages(QSet<QString> previousUnreadIds, AppSettings settings);
  QCoro::Task<void> notifySingleMessageIfNeeded(WorkstationNotice notice, AppSettings settings);

  // ---- direct messages ---------------------------------------------------------------------
  // Starts the DM alert without waiting (the live chat's call); true when a toast was
  // requested.
  bool notifyCSChatMessageIfNeeded(const QString &accountId, const QString &conversationId, bool countsAsNew,
                                   const Message &message);
  bool reserveDispatch(const QString &messageId, const QString &dedupeId, const QString &fingerprint,
                       const QStringList &extraIds = {});
  void releaseDispatch(const QString &messageId, const QString &dedupeId, QStringView fingerprint);
  void rememberId(const QString &id);
  bool isRemembered(const QString &id) const { return _notifiedSet.contains(HashedText(id)); }
  int rememberedCount() const { return int(_notifiedOrder.size()); }
  int heldFingerprintCount() const { return int(_fingerprints.size()); }
  // True when the fingerprint was accepted less than 12 s ago (then left as it is); else
  // records it now.
  bool rememberFingerprint(QStringView fingerprint);
  void cleanupExpiredFingerprints(qint64 nowMs);

  static QString buildDedupeId(const QString &accountId, const QString &conversationId, const Message &message);
  static QString buildFingerprint(const QString &accountId, const QString &conversationId, const Message &message);
  // Both at once, their common part made once: {buildDedupeId, buildFingerprint}.
  static std::pair<QString, QString> buildDedupeIdAndFingerprint(const QString &accountId,
                                                                 const QString &conversationId, const Message &message);
  // A dedupe id's fingerprint: the same text under the fingerprint's prefix (null for a null id).
  static QString fingerprintOfDedupeId(const QString &dedupeId);
  QString buildContent(const Message &message) const;
  QString resolveAccountName(const QString &accountId) const;
  static QString truncateForDisplay(const QString &text, int maxLength);

  // ---- offline-unread recovery -----------------------------------------------------------------
  bool scheduleOfflineUnreadRecovery(const QString &reason, bool allowWhileInProgress = false, bool autoRetry = false);
  QCoro::Task<void> recoverOfflineUnreadMessageNotifications(AppSettings settings);
  struct Candidate {
    QString accountId;
    QString conversationId;
    QString displayName;
    Message message;
    qint64 lastActiveAtMs = 0;
    qint64 unreadCount = 0;
  };
  // `known`: the seen keys (seenKey) of the operator; a conversation seen so (waiting as it
  // is now, or its last message alerted live) is not picked.
  // `seenUntil`: a conversation with no activity after it counts as seen too.
  std::optional<Candidate> pickCandidate(const QString &accountId, const QList<Conversation> &conversations,
                                         const QSet<QString> &known = {},
                                         std::optional<qint64> seenUntil = std::nullopt) const;
  bool isConversationLatestMessageOutbound(const QString &conversationId) const;
  QString buildOfflineContent(const Candidate &candidate) const;
  static QString offlineAlertId(const Candidate &candidate);

  const QString &recoveryKey() const { return _recoveryKey; }
  bool recoveryRunning() const { return _recoveryRunning; }
  bool recoveryPending() const;
  int recoveryAttempts() const { return _recoveryAttempts; }
  const QStringList &scheduledRecoveries() const { return _scheduledReasons; }
  // The live alerts' seen keys waiting for their write.
  int seenKeysWaiting() const { return int(_seenPending.size()); }

  // An operator switch: the recovery starts over (ids and fingerprints stay).
  void clearForOperatorSwitch();
  void dispose();

 private:
  QCoro::Task<void> raiseNotice(WorkstationNotice notice, AppSettings settings);
  // reserveDispatch for a DM's own keys (below), each looked up once.
  bool reserveDM(const QString &messageId, const QString &dedupeId, QStringView fingerprint);
  // fingerprintOfDedupeId made in _fingerprintText, valid until the next call.
  QStringView fingerprintInPlace(const QString &dedupeId);
  void raiseDM(const QString &accountId, const QString &conversationId, const Message &message,
               const QString &messageId, const QString &dedupeId, const std::optional<Conversation> &conversation);
  // The toast's rest, when the toast service has to wait: a failure releases the reservation
  // (the fingerprint made again from the dedupe id).
  QCoro::Task<void> finishDM(QCoro::Task<void> rest, QString messageId, QString dedupeId);
  // A DM toast's title and account line. Within one realtime slice (where neither the
  // language nor the accounts change) the last sender's title and the last account's name
  // are made once and reused.
  QString dmTitle(const QString &sender);
  QString sliceAccountName(const QString &accountId);
  void startScheduledRecovery(QString reason, bool autoRetry);
  QCoro::Task<void> runRecovery(AppSettings settings);
  std::optional<Conversation> lookUpConversation(const QString &accountId, const QString &conversationId) const;
  QString operatorId() const;
  // A stored list of this part's records (oldest first); empty when the window's preferences
  // cannot say. Writes one in the background.
  QStringList storedList(const QString &key) const;
  void storeList(const QString &key, QStringList list, const QString &label);
  // The "while away" alerts raised in earlier runs, as stored; empty when the window's
  // preferences cannot say.
  QStringList shownOfflineAlerts() const;
  // Stores the list ("operator|alert id", oldest first), cut to its newest entries.
  void rememberOfflineAlerts(QStringList shown);
  // The seen keys as stored (oldest first); empty when the window's preferences cannot say.
  QStringList seenMessages() const;
  // The operator's kSeenUntilKey time, and its store (kept where it is later than now).
  std::optional<qint64> seenUntil(const QString &op) const;
  void rememberSeenUntil(const QString &op, qint64 ms);
  // Adds `keys` to the stored seen keys (at once), cut to the newest kSeenMessages.
  void rememberSeen(const QStringList &keys);
  // A live DM alert's key, written with the others after kSeenWriteDelayMs.
  void noteSeenLater(const QString &key);
  // The waiting live keys, handed over for their write (none wait after it).
  QStringList takeSeenPending();
  qint64 nowMs() const;
  void scheduleFingerprintSweep();

  MessageProvider &_facade;
  MessageState &_state;
  Links _links;
  std::optional<AppSettings> _settings;
  // Each id with its hash: the oldest leaves the set without its text being hashed again.
  QSet<HashedText> _notifiedSet;
  QList<HashedText> _notifiedOrder;
  // Fingerprints alerted within the window, by the time each was taken; older ones count as
  // absent and are swept out once the oldest is two windows old, so that a flood of alerts
  // does not walk them all for each one. When no alert follows, a timer sweeps them then:
  // the fingerprints of a flood are not kept after it.
  TimedTexts _fingerprints;
  QString _fingerprintText;
  qint64 _oldestFingerprintMs = 0;
  QPointer<Timer> _fingerprintSweep;
  QString _recoveryKey;
  bool _recoveryRunning = false;
  int _recoveryAttempts = 0;
  std::unique_ptr<Timer> _recoveryTimer;
  QString _pendingReason;
  bool _pendingAutoRetry = false;
  QStringList _scheduledReasons;
  struct SliceTexts {
    quint64 serial = 0;  // the slice they were made in; 0 = none
    QString sender;
    QString title;
    // The translated title of a named sender, before the name goes in: over distinct
    // conversations every message has a sender of its own, and the text's translation is
    // looked up once a slice.
    QString namedTitle;
    bool hasAccount = false;
    QString accountId;
    QString accountName;
  };
  SliceTexts _sliceTexts;
  // The live alerts' keys waiting for their write, each once (at its first place), and only
  // the newest kSeenMessages of them: the write keeps no more than that, so a spell of
  // thousands of alerts in one delay holds (and then writes) no more either.
  QStringList _seenPending;
  QSet<QString> _seenPendingSet;
  QPointer<Timer> _seenWrite;
  bool sliceTextsCurrent();
  std::shared_ptr<int> _alive = std::make_shared<int>(0);
};
