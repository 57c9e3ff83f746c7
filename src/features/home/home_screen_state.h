#pragma once

#include <QtQml/qqmlparserstatus.h>
#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QVariant>
#include <QPointer>
#include <QStringList>
#include <memory>

#include <qcoro/qcorotask.h>

class MultiWindowService;
class AccountProvider;
class AuthProvider;
class Timer;
class WindowRuntime;
struct WSMessage;

// The home screen's state: which central view shows ("dashboard", "tiktok", "stats"), the
// selected TikTok account, the sidebar and right panel (collapsed flags and the open
// panel's id), the AI auto-reply badge of the selected account and the permission snack
// bar. It also runs the session start once the screen is up (accounts; the update check
// in the primary window, once; profile refresh and realtime connect with a token; the
// chat core's connect and notice refresh; the 25 s notice recovery; the AI badge), keeps
// the recovery timer to the time the window is shown, follows the two AI auto-reply
// realtime events, and on destruction leaves no timer and no handler behind.
//
// The screen's inputs (initialAccountId, openNotifications, notificationSection,
// initialNotificationId) are read once, when the QML object is complete.
class HomeScreenState : public QObject, public QQmlParserStatus {
  Q_OBJECT
  QML_ELEMENT
  Q_INTERFACES(QQmlParserStatus)
  Q_PROPERTY(QString initialAccountId MEMBER _initialAccountId)
  Q_PROPERTY(bool openNotifications MEMBER _openNotifications)
  Q_PROPERTY(QString notificationSection MEMBER _notificationSection)
  Q_PROPERTY(QString initialNotificationId MEMBER _initialNotificationId)
  // Off in previews and tests that drive the screen without a session.
  Q_PROPERTY(bool autoStart MEMBER _autoStart)

  Q_PROPERTY(QString currentView READ currentView NOTIFY viewChanged)
  Q_PROPERTY(QString selectedAccountId READ selectedAccountId NOTIFY viewChanged)
  Q_PROPERTY(bool leftCollapsed READ leftCollapsed NOTIFY layoutChanged)
  Q_PROPERTY(bool rightCollapsed READ rightCollapsed NOTIFY layoutChanged)
  Q_PROPERTY(QString activeRightPanel READ activeRightPanel NOTIFY layoutChanged)
  Q_PROPERTY(bool rightPanelShown READ rightPanelShown NOTIFY layoutChanged)
  Q_PROPERTY(QString rightPanelKey READ rightPanelKey NOTIFY layoutChanged)
  Q_PROPERTY(int aiPendingCount READ aiPendingCount NOTIFY badgeChanged)
  Q_PROPERTY(bool showAIBadge READ showAIBadge NOTIFY badgeChanged)
  Q_PROPERTY(QString snackText READ snackText NOTIFY snackChanged)
  Q_PROPERTY(int snackSerial READ snackSerial NOTIFY snackChanged)
  Q_PROPERTY(QString windowTitle READ windowTitle NOTIFY windowStateChanged)
  Q_PROPERTY(bool recoveryTimerActive READ recoveryTimerActive NOTIFY timersChanged)
  Q_PROPERTY(bool canViewMessages READ canViewMessages NOTIFY permissionsChanged)
  Q_PROPERTY(bool canViewStatistics READ canViewStatistics NOTIFY permissionsChanged)
  Q_PROPERTY(bool canUseTranslation READ canUseTranslation NOTIFY permissionsChanged)
  Q_PROPERTY(bool canUseAutoReply READ canUseAutoReply NOTIFY permissionsChanged)
  // What the translation panel of the right side edits: the open conversation ({id, userName},
  // or null for the global default) and the conversations its apply action covers (those of the
  // selected account). Kept only while that panel is open, and announced only when they differ.
  Q_PROPERTY(QVariant translationConversation READ translationConversation NOTIFY translationInputsChanged)
  Q_PROPERTY(QStringList translationConversationIds READ translationConversationIds NOTIFY translationInputsChanged)

 public:
  static constexpr int kSnackMs = 2000;
  static constexpr int kAccountWarningMs = 3000;
  static constexpr int kRecoveryPeriodMs = 25'000;
  static constexpr int kBadgeDebounceMs = 220;
  static inline const QString kRunUpdated = QStringLiteral("cs_ai_auto_reply_run_updated");
  static inline const QString kAccountStatusUpdated = QStringLiteral("cs_ai_auto_reply_account_status_updated");

  explicit HomeScreenState(QObject *parent = nullptr);
  ~HomeScreenState() override;

  void classBegin() override {}
  void componentComplete() override;

  const QString &currentView() const { return _currentView; }
  const QString &selectedAccountId() const { return _selectedAccountId; }
  bool leftCollapsed() const { return _leftCollapsed; }
  bool rightCollapsed() const { return _rightCollapsed; }
  const QString &activeRightPanel() const { return _activeRightPanel; }
  bool rightPanelShown() const { return !_rightCollapsed && !_activeRightPanel.isEmpty(); }
  // "right-panel-<id>-<account id or none>": a change of panel or account starts it afresh.
  QString rightPanelKey() const;
  int aiPendingCount() const { return _aiPendingCount; }
  bool showAIBadge() const;
  const QString &snackText() const { return _snackText; }
  int snackSerial() const { return _snackSerial; }
  const QString &windowTitle() const { return _windowTitle; }
  const QString &publishedAccountId() const { return _publishedAccountId; }
  int windowStatePublications() const { return _publications; }
  bool recoveryTimerActive() const;
  bool badgeTimerActive() const;
  bool updateCheckStarted() const { return _autoUpdateStarted; }
  bool sessionStartDone() const { return _sessionStartDone; }
  // How many realtime handlers this screen holds (0 after destruction begins).
  int realtimeHandlerCount() const { return _handlersBound ? 2 : 0; }

  bool canViewMessages() const;
  bool canViewStatistics() const;
  bool canUseTranslation() const;
  bool canUseAutoReply() const;
  QVariant translationConversation() const { return _translationConversation; }
  QStringList translationConversationIds() const { return _translationConversationIds; }

  Q_INVOKABLE void navigateTo(const QString &view);
  // The rail's theme choice: the window's theme, and the operator's cloud preference too
  // (the next sign-in keeps it).
  Q_INVOKABLE void chooseThemeMode(const QString &mode);
  Q_INVOKABLE void selectAccount(const QString &accountId);
  Q_INVOKABLE void toggleLeftCollapse();
  // The shell's width: below the width where the chat would be cramped the sidebar folds
  // itself, and unfolds again when the window grows back, unless the operator (or a right
  // panel) folded or unfolded it meanwhile.
  Q_INVOKABLE void setAvailableWidth(double width);
  Q_INVOKABLE void toggleRightCollapse();
  Q_INVOKABLE void switchRightPanel(const QString &panelId);
  Q_INVOKABLE int rightPanelWidth(double windowWidth) const;
  // The width of a panel opened from the strip (which folds the sidebar): the width the
  // right column keeps its panels made ahead at.
  Q_INVOKABLE int openingRightPanelWidth(double windowWidth) const;
  // The strip's contact-card entry for the selected conversation: {enabled, attention,
  // tooltip}. `status` is the card status map ({kind, exists, canView}) or empty. QML passes
  // Qt.uiLanguage, the open right panel and whether the panel column is folded (all three
  // ignored) so that the entry is asked again when any of them changes.
  Q_INVOKABLE QVariantMap contactCardEntry(const QString &accountId, const QString &conversationId,
                                           const QVariantMap &status, const QString &language = {},
                                           const QString &activeRightPanel = {}, bool rightCollapsed = false) const;
  Q_INVOKABLE QString badgeText(int count) const;
  // The rail's settings entry: the translation notice first when the operator lacks it.
  Q_INVOKABLE void openSystemSettings();
  Q_INVOKABLE void showPermissionSnack(const QString &message);
  // The application was hidden/paused (false) or shown/resumed (true).
  Q_INVOKABLE void applicationShown(bool shown);

 signals:
  void viewChanged();
  void layoutChanged();
  void badgeChanged();
  void snackChanged();
  void windowStateChanged();
  void timersChanged();
  void permissionsChanged();
  void translationInputsChanged();
  // The rail asked for the settings sheet.
  void settingsSheetRequested();

 private:
  WindowRuntime *runtime() const;
  void start();
  QCoro::Task<void> runSessionStart();
  void ensureAutoUpdateStarted();
  void ensureRecoveryTimer();
  void pauseRecovery();
  QCoro::Task<void> recoverNoticesInBackground();
  void syncWindowState(const QString &accountId = {});
  void ensureSelectedAccountStillAvailable();
  void clearSelectedAccountAfterUnbind();
  void handleAccountsChanged();
  void handleUnbound(const QStringList &accountIds);
  void scheduleBadgeRefresh(bool immediate);
  QCoro::Task<void> refreshBadge();
  void setAIPendingCount(qint64 count);
  void onRunUpdated(const WSMessage &message);
  void onAccountStatusUpdated(const WSMessage &message);
  void unbindHandlers();
  void refreshTranslationInputs();

  mutable QPointer<WindowRuntime> _runtime;
  // Where the shown account was published; told "no home screen" when this state goes.
  QPointer<MultiWindowService> _windows;
  QString _initialAccountId;
  bool _openNotifications = false;
  QString _notificationSection;
  QString _initialNotificationId;
  bool _autoStart = true;

  QString _currentView = QStringLiteral("dashboard");
  QString _selectedAccountId;
  bool _leftCollapsed = false;
  bool _narrow = false;          // the shell is narrower than home_rules::kSidebarFoldBelow
  bool _foldedForWidth = false;  // the sidebar folded itself for the narrow width
  bool _rightCollapsed = true;
  QString _activeRightPanel;
  int _aiPendingCount = 0;
  quint64 _badgeRevision = 0;
  QString _snackText;
  int _snackSerial = 0;
  QString _windowTitle;
  QString _publishedAccountId;
  int _publications = 0;
  int _lastBindingRevision = 0;
  bool _autoUpdateStarted = false;
  bool _sessionStartDone = false;
  bool _handlersBound = false;
  bool _shown = true;
  QVariant _translationConversation;
  QStringList _translationConversationIds;

  std::unique_ptr<Timer> _recoveryTimer;
  std::unique_ptr<Timer> _badgeTimer;
  std::unique_ptr<Timer> _snackTimer;
  QPointer<AccountProvider> _accounts;
  QPointer<AuthProvider> _auth;
  QList<QMetaObject::Connection> _connections;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
