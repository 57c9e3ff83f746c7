#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

#include <QQuickWindow>
class WindowRuntime;
class ZirAdaDAVov;
class WindowLifecycle;
class WindowPlaceKeeper;

// The start of one window: the placeholder at once, then the window's scope, the
// process-wide preferences, the locale and texts, the core services and the root; a
// failure shows the failure screen with a retry that runs the whole start again. Desktop
// steps that touch the window manager run after the first frame, each under a time limit.
// One per window (runtime.service<WindowBootstrap>()).
// The lifecycle of a workspace window over its root: the one writer of the window's registry
// row (the home screen says which account it shows through MultiWindowService::setShownAccount).
std::unique_ptr<WindowLifecycle> makeLifecycle(WindowRuntime &runtime, ZirAdaDAVov *root);

class WindowBootstrap : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString stage READ stageName NOTIFY stageChanged)

 public:
  enum class Stage { placeholder, root, player, failure };

  // The start's steps, replaceable by tests. Each may throw.
  struct Steps {
    std::function<QCoro::Task<void>(WindowRuntime &)> prepareScope;
    std::function<QCoro::Task<void>(WindowRuntime &)> initGlobalPrefs;
    std::function<QCoro::Task<QString>(WindowRuntime &)> readStoredLocale;  // the raw `app_locale`
    std::function<void(WindowRuntime &, const QString &locale)> bindTexts;
    std::function<void(WindowRuntime &)> configureCoreServices;
    std::function<ZirAdaDAVov *(WindowRuntime &, const QString &locale)> makeRoot;
  };
  static Steps defaultSteps();

  explicit WindowBootstrap(WindowRuntime &runtime);
  ~WindowBootstrap() override;

  void setSteps(Steps steps) { _steps = std::move(steps); }

  // The entry routine of the window: error handlers, window with placeholder, bootstrap.
  // False when the window itself could not be made. A window opened hidden (a player
  // window) shows itself later.
  bool start(bool hiddenAtLaunch = false);
  // One bootstrap run; a call while one runs returns at once.
  QCoro::Task<void> bootstrap();
  // The failure screen's retry (also reachable from QML through the window).
 public slots:
  void retry();

 public:
  Stage stage() const { return _stage; }
  QString stageName() const;
  const QString &failureText() const { return _failureText; }
  bool running() const { return _running; }
  int runCount() const { return _runCount; }
  QQuickWindow *window() const { return _window; }
  ZirAdaDAVov *root() const { return _root; }
  // The lifecycle of a workspace window (none before its root, none in a player window).
  WindowLifecycle *lifecycle() const { return _lifecycle.get(); }
  // The locale the last bootstrap settled on ("zh-CN" or "en").
  const QString &locale() const { return _locale; }

  // "en" for "en" or "en-…", "zh-CN" for "zh…", empty otherwise (after trimming and
  // lower-casing).
  static QString parseLocaleCode(const QString &code);
  // The error as the failure screen shows it: at most 300 characters, then "...".
  static QString failureDisplayText(const QString &error);

  // Process-wide, once: the toolkit's error hook and the last-chance handler, both writing
  // to the crash log.
  static void installGlobalErrorHandlers();

 signals:
  void stageChanged();
  void bootstrapFinished();
  // The placeholder has been drawn (or its wait gave up): the root may replace it.
  void placeholderShown();

 private:
  void showStage(Stage stage);
  void tearDown();
  void onFirstFrame();
  void notePlaceholderShown();
  QCoro::Task<void> placeholderOnScreen();
  QCoro::Task<void> initializeDesktopRuntimeAfterFirstFrame();
  void windowReadyStep();
  // The window's desktop integration (monitor pace; tray and taskbar in the primary).
  void attachDesktopIntegration();
  // Moves `window` to the middle of its screen's free area.
  static void centre(QWindow *window);

  WindowRuntime &_runtime;
  Steps _steps;
  QPointer<QQuickWindow> _window;
  ZirAdaDAVov *_root = nullptr;
  std::unique_ptr<WindowLifecycle> _lifecycle;
  std::unique_ptr<WindowPlaceKeeper> _placeKeeper;  // a workspace window's size and place across restarts
  // Puts the window where it was kept (else leaves it), then keeps its place from now on.
  bool restorePlace(QWindow *window, bool show);
  Stage _stage = Stage::placeholder;
  QString _failureText;
  QString _locale = QStringLiteral("zh-CN");
  bool _running = false;
  int _runCount = 0;
  int _forcedFailures = 0;
  int _failureSerial = 0;
  bool _placeholderShown = false;
  bool _awaitingFirstFrame = false;
};
