#pragma once

#include <QCoreApplication>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/models/app_settings.h"
#include "core/models/desktop/notification_tap.h"
#include "core/services/toast_facility.h"
#include "core/utils/hashed_text.h"

class Clock;
class Timer;
class WindowRuntime;

enum class NotificationPermissionState { granted, denied, notDetermined, unsupported };

// The window's desktop toasts (one per window: runtime.service<NotificationService>()).
// Every window initialises it; only the primary window shows toasts and has a tap handler.
//
// A message toast has a stable id (stableId of its message id, so the same message replaces
// its own toast), a title, a body (the default body when previews are off), the account
// name as a third line, a sound or silence, and a payload (NotificationTapPayload's text)
// that a tap hands to onNotificationTap. Each conversation keeps at most its six newest
// toasts on screen: the seventh cancels the oldest. A toast that launched the process waits
// in consumePendingTapPayload() until the primary window takes it.
//
// A storm of toasts (more than kBurstToasts message toasts within kBurstWindowMs, across
// any conversations) does not stand on the desktop one bubble a message: from the next one
// on, the burst is one summary toast, "N 条新消息" with N the burst's messages so far, that
// shows the newest message's line, opens the newest message when clicked and is replaced in
// place (at most every kSummaryRefreshMs, the last count always shown; only its first
// showing asks for a sound). The burst ends once kBurstWindowMs pass without a message
// toast; the next toast is shown on its own again, and a new burst's summary takes the place
// of the last one.
//
// Failures: showMessageNotification fails when initialisation or the facility fails (the
// caller decides); a failing cancel or tap handler is logged and dropped; a failing summary
// is logged.
class NotificationService : public QObject {
  Q_OBJECT

 public:
  static constexpr int kToastsPerConversation = 6;
  static constexpr int kLinesPerConversation = 5;
  // The conversations whose toasts are followed: once twice as many have had one, the
  // kTrackedConversations that had one last stay (a flood of messages for ever new
  // conversations must not hold an entry for each).
  static constexpr int kTrackedConversations = 1'000;
  int trackedConversationCount() const { return int(_toastsByConversation.size()); }
  static constexpr const char *kAppName = "Ravovod客服工作台";
  static constexpr const char *kAppUserModelId = "Ravovod.ZazIzoVI.Workstation.1";
  static constexpr const char *kActivatorGuid = "2f28ad78-53f7-4631-b758-e6d5fb7d2fa7";
  // As many as the "while away" alerts of a sign-in, which so always come whole.
  static constexpr int kBurstToasts = 5;
  static constexpr int kBurstWindowMs = 1000;
  static constexpr int kSummaryRefreshMs = 250;
  // The summary toast's id: above every id a message toast can have (below 2^31).
  static constexpr quint32 kSummaryToastId = 0x80000001u;

  // What one message toast carries (the positional and named arguments of the caller).
  struct MessageToast {
    std::optional<QString> accountName;  // the third line
    QString content;
    std::optional<QString> conversationId;
    QString messageId;
    AppSettings settings;
    QString title;
    QString accountId;
    qint64 badgeCount = 0;
    QString category;
    bool includePayload = true;
  };

  // `windowRole`: true for the primary window, false for another, none while the window's
  // scope is not prepared. `iconPath`: the toast icon's file, or none.
  NotificationService(ToastFacility &facility, Clock &clock, std::function<std::optional<bool>()> isPrimaryWindow,
                      std::function<std::optional<QString>()> iconPath = {}, QObject *parent = nullptr);
  ~NotificationService() override;
  static std::unique_ptr<NotificationService> createDefault(WindowRuntime &runtime);

  QCoro::Task<void> initialize();
  bool initialized() const { return _initialized; }
  QCoro::Task<NotificationPermissionState> getPermissionState();
  // True in the primary window; fails (AppException) while the window's scope is not prepared.
  bool isNotificationAllowedForCurrentWindow() const;

  QCoro::Task<void> showMessageNotification(MessageToast toast);
  // showMessageNotification's work done at once, as far as nothing has to be waited for, with
  // `settings` in place of the toast's own: the toast is made and handed to the facility, and
  // counted for its conversation when the facility took it at once. Answers what is left to
  // wait for (the set-up still to come, the facility's show or a cancel still running) as a
  // task, or nothing when all is done; a failure that comes at once is thrown here, as the
  // task would throw it. A toast per message then makes no task unless it has to wait.
  std::optional<QCoro::Task<void>> startMessageNotification(MessageToast &&toast, const AppSettings &settings);
  QCoro::Task<void> previewSound(AppSettings settings, NotificationSound sound);
  QCoro::Task<void> showTestNotification(AppSettings settings, std::optional<QString> selectedSoundName = {});

  std::optional<NotificationTapPayload> consumePendingTapPayload();
  using TapHandler = std::function<QCoro::Task<void>(NotificationTapPayload)>;
  void setOnNotificationTap(TapHandler handler) { _onTap = std::move(handler); }
  bool hasTapHandler() const { return bool(_onTap); }

  // The toast ids of a conversation that may still be on screen, oldest first, and its last
  // five toast lines (title "：" body, one line, cut).
  QList<quint32> conversationToastIds(const QString &conversationId) const;
  QStringList conversationLines(const QString &conversationId) const;

  // ---- rules -------------------------------------------------------------------------------
  // The toast id of a message id (below 2^29); an empty id gives `nowMs` modulo 2^31.
  static quint32 stableId(const QString &messageId, qint64 nowMs);
  static QString soundEvent(NotificationSound sound);
  // One toast line: white space runs folded to one blank, trimmed, cut to 117 characters
  // plus "..." when longer than 120.
  static QString truncateNotificationLine(const QString &text);
  // The grouping key of a toast: none with grouping off, else the conversation or "global".
  static QString groupKey(const AppSettings &settings, const QString &conversationId);

 private:
  QCoro::Task<void> initializeInternal();
  void onActivation(const ToastActivation &activation);
  QCoro::Task<void> deliverTap(NotificationTapPayload payload);
  // The toast handed to the facility, from a set-up service: the rest as a task when any.
  std::optional<QCoro::Task<void>> showInitialized(MessageToast &&toast, const AppSettings &settings);
  QCoro::Task<void> finishShow(QCoro::Task<void> shown, QString conversationKey, quint32 toastId, QString line);
  // Counts a shown toast for its conversation, then closes the conversation's toasts beyond
  // its six: at once while the facility cancels at once, the rest as a task.
  std::optional<QCoro::Task<void>> trackGroupNotification(const QString &conversationKey, quint32 toastId,
                                                          const QString &line);
  // A conversation's toast ids that may still be on screen (oldest first) and its last lines.
  struct ConversationToasts {
    QList<quint32> ids;
    QStringList lines;
    quint64 lastShown = 0;  // the serial of its last toast
  };
  void forgetOldConversations();
  // `toasts`: the conversation's entry when the caller has it at hand.
  std::optional<QCoro::Task<void>> closeGroupOverflow(const QString &conversationKey,
                                                      ConversationToasts *toasts = nullptr);
  QCoro::Task<void> finishCancel(QCoro::Task<void> cancel, quint32 toastId, QString conversationKey);
  // Whether the toast at `nowMs` belongs to a burst (then it is counted into the summary).
  bool foldIntoBurst(qint64 nowMs);
  void showSummary();
  QCoro::Task<void> finishSummary(QCoro::Task<void> shown);

  ToastFacility &_facility;
  Clock &_clock;
  std::function<std::optional<bool>()> _isPrimary;
  std::function<std::optional<QString>()> _iconPath;
  bool _initialized = false;
  struct InitRun;
  std::shared_ptr<InitRun> _initializing;
  std::optional<NotificationTapPayload> _pendingLaunchPayload;
  int _testNotificationSeq = 0;
  QHash<HashedText, ConversationToasts> _toastsByConversation;
  // The burst: the times of the toasts shown on their own within the last window, and the
  // summary of the burst under way.
  QList<qint64> _recentToastsMs;
  struct Summary {
    bool active = false;
    int count = 0;
    qint64 lastToastMs = 0;
    qint64 shownAtMs = 0;
    bool shownOnce = false;
    QString line;
    std::optional<QString> payload;
    AppSettings settings;
  } _summary;
  std::unique_ptr<Timer> _summaryTimer;
  quint64 _toastSerial = 0;
  TapHandler _onTap;
  std::shared_ptr<int> _alive = std::make_shared<int>(0);
};
