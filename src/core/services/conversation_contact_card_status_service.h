#pragma once

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>
#include <memory>
#include <optional>

#include "core/models/conversation_contact_card.h"

class ApiService;
class Clock;
class WebSocketService;
class WindowRuntime;
struct WSMessage;

// What a conversation row knows of its contact card: whether one exists, its sales stage, or
// that the operator may not see it.
// One GET of a conversation's card: the reply as read, or the failure's text.
struct ContactCardFetch {
  std::optional<ConversationContactCardResponse> response;
  QString failure;
};
QCoro::Task<ContactCardFetch> fetchContactCard(ApiService &api, QString accountId, QString conversationId);

struct ConversationContactCardStatusSnapshot {
  enum class Kind { Loading, Ready, Empty, Restricted, Error };

  QString accountId;          // trimmed
  QString conversationId;     // trimmed
  QString participantUserId;  // "" until known
  Kind kind = Kind::Loading;
  bool exists = false;
  bool canViewProfile = false;
  bool canEditProfile = false;
  QString lifecycleStage;  // trimmed, "" when none
  qint64 version = 0;
  std::optional<QDateTime> updatedAt;
  qint64 fetchedAtMs = 0;  // when this status was last confirmed (window clock)

  static ConversationContactCardStatusSnapshot loading(const QString &accountId, const QString &conversationId,
                                                       const QString &participantUserId, qint64 nowMs);
  bool operator==(const ConversationContactCardStatusSnapshot &) const = default;
};

// The observable status of one conversation: what a row's badge binds to. It holds a
// snapshot or nothing (notice conversations, incomplete ids, nothing asked yet).
class ContactCardStatusWatch : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("handed out by the contact-card status service")
  Q_PROPERTY(bool hasStatus READ hasStatus NOTIFY changed FINAL)
  Q_PROPERTY(Kind kind READ kind NOTIFY changed FINAL)
  // "loading", "ready", "empty", "restricted", "error"; "" without a status.
  Q_PROPERTY(QString kindName READ kindName NOTIFY changed FINAL)
  Q_PROPERTY(bool exists READ exists NOTIFY changed FINAL)
  Q_PROPERTY(bool canViewProfile READ canViewProfile NOTIFY changed FINAL)
  Q_PROPERTY(QString lifecycleStage READ lifecycleStage NOTIFY changed FINAL)
 public:
  enum Kind { Loading, Ready, Empty, Restricted, Error };
  Q_ENUM(Kind)

  explicit ContactCardStatusWatch(QObject *parent = nullptr) : QObject(parent) {}

  const std::optional<ConversationContactCardStatusSnapshot> &snapshot() const { return _snapshot; }
  // Notifies when the value differs from the one held.
  void set(std::optional<ConversationContactCardStatusSnapshot> snapshot);

  bool hasStatus() const { return _snapshot.has_value(); }
  Kind kind() const { return _snapshot ? Kind(int(_snapshot->kind)) : Loading; }
  QString kindName() const;
  bool exists() const { return _snapshot && _snapshot->exists; }
  bool canViewProfile() const { return _snapshot && _snapshot->canViewProfile; }
  QString lifecycleStage() const { return _snapshot ? _snapshot->lifecycleStage : QString(); }

 signals:
  void changed();

 private:
  std::optional<ConversationContactCardStatusSnapshot> _snapshot;
};

// One per window. Keeps a small status per conversation (key: account id, "|", conversation
// id) so that every listed conversation can show its contact-card badge without loading the
// whole card each time a row is built:
// - a status is served from memory for 180 s after it was confirmed (18 s after a failed first
//   load); the first request after that reloads it while the old status stays on screen;
// - every requester of one conversation shares one request;
// - a failed reload keeps the last real status, marked stale so the next request retries;
// - `cs_chat_contact_card_updated` patches the matching statuses at once and forces a reload;
//   binding events reload the named accounts' statuses, or all of them when none is named;
// - a reply that was asked for before the status was patched, saved or invalidated is older
//   than what is shown: it is dropped and one follow-up load runs instead.
// Notice conversations (supervisor, system, broadcast feeds) never cause a request.
// Nothing is written to disk; statuses and watches live as long as the window.
class ConversationContactCardStatusService : public QObject {
  Q_OBJECT
 public:
  using Snapshot = ConversationContactCardStatusSnapshot;
  static constexpr qint64 kFreshMs = 180'000;
  static constexpr qint64 kErrorFreshMs = 18'000;
  // Loads running at once; further ones wait their turn (a long list asking for every row
  // must not crowd out the window's other requests or time out in the queue).
  static constexpr int kParallelLoads = 4;

  ConversationContactCardStatusService(ApiService &api, WebSocketService &ws, Clock &clock,
                                       QObject *parent = nullptr);
  ~ConversationContactCardStatusService() override;
  static std::unique_ptr<ConversationContactCardStatusService> createDefault(WindowRuntime &runtime);

  // True for an incomplete pair, the account "system", and the conversations "system",
  // "supervisor", "broadcast" and their "-demo" forms (trimmed, any letter case).
  static bool isSyntheticNotificationConversation(const QString &accountId, const QString &conversationId);
  // "" when either trimmed id is empty.
  static QString buildKey(const QString &accountId, const QString &conversationId);

  // The pair's observable status; a shared watch that never holds anything for notice
  // conversations and incomplete ids. Owned by the service.
  ContactCardStatusWatch *watch(const QString &accountId, const QString &conversationId);
  // Makes sure a current status is, or becomes, published. Cheap when it is fresh.
  void ensureStatus(const QString &accountId, const QString &conversationId, const QString &participantUserId,
                    bool force = false);
  // Publishes the status of a reply the caller obtained itself (a save, a quiet fetch).
  void applyResponse(const QString &accountId, const QString &conversationId, const QString &participantUserId,
                     const ConversationContactCardResponse &response);
  void invalidateAccount(const QString &accountId);
  void clearAll();

  std::optional<Snapshot> snapshot(const QString &accountId, const QString &conversationId) const;
  bool isLoading(const QString &accountId, const QString &conversationId) const;

 private:
  struct InFlight {
    quint64 id = 0;
    bool followUp = false;
    QString participantUserId;
  };

  bool isFresh(const Snapshot &s) const;
  void publish(const QString &key, const Snapshot &s);
  void startLoad(const QString &key, const QString &accountId, const QString &conversationId,
                 const QString &participantUserId);
  void launch(const QString &key);
  void launchWaiting();
  QCoro::Task<void> load(QString key, QString accountId, QString conversationId, QString participantUserId,
                         quint64 loadId);
  void finishLoad(const QString &key, quint64 loadId, bool replyWasCurrent);
  Snapshot fromResponse(const QString &accountId, const QString &conversationId, const QString &participantUserId,
                        const ConversationContactCardResponse &response) const;
  void onCardUpdated(const WSMessage &message);
  void onBindingChanged(const WSMessage &message);

  ApiService &_api;
  Clock &_clock;
  QHash<QString, Snapshot> _snapshots;
  QHash<QString, ContactCardStatusWatch *> _watches;
  ContactCardStatusWatch *_emptyWatch;
  QHash<QString, InFlight> _inFlight;
  // Bumped whenever a key's status is set from anything but its own load (an event, a save,
  // an invalidation): a load that began before reads as stale.
  QHash<QString, quint64> _revisions;
  quint64 _nextLoadId = 1;
  int _running = 0;
  QList<QString> _waiting;  // keys whose load waits for a free slot, oldest first
};
