#include "main/window_bootstrap.h"

#include <QFile>
#include <QGuiApplication>
#include <QPalette>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QScreen>
#include <exception>
#include <mutex>
#include <qcoro/qcorosignal.h>

#include "core/providers/desktop_integration.h"
#include "core/services/app_initializer.h"
#include "core/services/global_prefs.h"
#include "core/services/crash_reporter.h"
#include "core/services/multi_window_service.h"
#include "core/services/window_control.h"
#include "core/services/window_service.h"
#include "core/providers/account_provider.h"
#include "core/providers/app_locale_provider.h"
#include "core/providers/message_provider.h"
#include "core/providers/settings_provider.h"
#include "core/providers/websocket_provider.h"
#include "core/services/startup_task_runner.h"
#include "core/theme/app_theme_qml.h"
#include "core/utils/app_exception.h"
#include "core/utils/async.h"
#include "core/utils/crash_hook.h"
#include "core/utils/heap_release.h"
#include "core/utils/logging.h"
#include "core/utils/window_placement.h"
#include "core/window/native_window_corners.h"
#include "core/models/desktop/window_corners.h"
#include "core/window/window_host.h"
#include "core/window/window_incubation.h"
#include "core/window/window_runtime.h"
#include "features/home/home_rules.h"
#include "main/window_lifecycle.h"
#include "main/window_place_keeper.h"
#ifdef RAVOVOD_PREVIEWS
#include "main/preview_ready.h"
#include "main/preview_sign_in.h"
#endif
#include "main/window_context.h"
#include "main/zir_ada_davov.h"

namespace {

constexpr int kDesktopStepLimitMs = 3000;
// The least the home layouts need: the rail, the folded sidebar, the function strip, the
// narrowest right panel and the central view's minimum side by side.
constexpr int kMinWidth = home_rules::kWindowMinimumWidth;
constexpr int kMinHeight = home_rules::kWindowMinimumHeight;
// The longest the root waits for the placeholder's first frame.
constexpr int kPlaceholderWaitLimitMs = 500;

QtMessageHandler g_previousHandler = nullptr;
std::terminate_handler g_previousTerminate = nullptr;
thread_local bool g_inHandler = false;

// The toolkit's error hook: QML and Qt errors are printed as usual (a repeat of the last
// one in a short form) and written to the crash log.
void frameworkMessageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message) {
  static QString lastReported;
  const QByteArray category = context.category ? QByteArray(context.category) : QByteArray();
  const bool qmlError = (category == "qml" || category == "js" || category == "ravovod.ui") &&
                        (type == QtWarningMsg || type == QtCriticalMsg);
  const bool qtError = type == QtFatalMsg || (type == QtCriticalMsg && !category.startsWith("ravovod."));
  const bool report = (qmlError || qtError) && !g_inHandler;
  if (report && message == lastReported) {
    const QString shortForm = QStringLiteral("(repeated) ") + message.section(QLatin1Char('\n'), 0, 0);
    if (g_previousHandler) g_previousHandler(type, context, shortForm);
  } else if (g_previousHandler) {
    g_previousHandler(type, context, message);
  }
  if (!report) return;
  lastReported = message;
  g_inHandler = true;
  QString where;
  if (context.file) where = QStringLiteral("%1:%2").arg(QString::fromUtf8(context.file)).arg(context.line);
  crash::report(QStringLiteral("FrameworkError"), message, where);
  g_inHandler = false;
}

// The last chance: an exception nothing caught.
[[noreturn]] void lastChanceTerminate() {
  QString text = QStringLiteral("terminate without an active exception");
  if (std::exception_ptr current = std::current_exception()) {
    try {
      std::rethrow_exception(current);
    } catch (const std::exception &e) {
      text = exceptionText(e);
    } catch (...) {
      text = QStringLiteral("unknown exception");
    }
  }
  crash::report(QStringLiteral("PlatformError"), text);
  if (g_previousTerminate) g_previousTerminate();
  std::abort();
}

WindowContext *windowContextOf(QQmlEngine *engine) {
  const int typeId = qmlTypeId("Ravovod", 1, 0, "WindowContext");
  if (typeId < 0) return nullptr;
  return engine->singletonInstance<WindowContext *>(typeId);
}

}  // namespace

// The lifecycle of a workspace window, reading the root's holders once they exist (it never
// makes one itself) and told when any of them changes.
std::unique_ptr<WindowLifecycle> makeLifecycle(WindowRuntime &runtime, ZirAdaDAVov *root) {
  QPointer<ZirAdaDAVov> r(root);
  WindowLifecycle::Sources sources;
  sources.closeAction = [r]() -> QString {
    auto *settings = r ? r->holderAs<SettingsProvider>(ZirAdaDAVov::Settings) : nullptr;
    return settings ? settings->closeActionName() : QStringLiteral("minimize");
  };
  sources.settingsLoaded = [r] {
    auto *settings = r ? r->existingAs<SettingsProvider>(ZirAdaDAVov::Settings) : nullptr;
    return settings && settings->isLoaded();
  };
  sources.setCloseAction = [r](const QString &action) {
    if (auto *settings = r ? r->holderAs<SettingsProvider>(ZirAdaDAVov::Settings) : nullptr)
      runDetached(settings->setCloseActionByName(action), QStringLiteral("lifecycle.closeAction"));
  };
  // The account the home screen shows; before a home screen has said, the chat core's.
  sources.currentAccountId = [r, &runtime]() -> QString {
    if (const std::optional<QString> shown = runtime.service<MultiWindowService>().shownAccount()) return *shown;
    auto *messages = r ? r->existingAs<MessageProvider>(ZirAdaDAVov::Message) : nullptr;
    if (!messages) return {};
    const QString active = messages->activeAccountId().trimmed();
    if (!active.isEmpty()) return active;
    const auto &selected = messages->selectedConversation();
    return selected ? (*selected)->accountId.trimmed() : QString();
  };
  sources.accountDisplayName = [r](const QString &id) -> QString {
    auto *accounts = r ? r->existingAs<AccountProvider>(ZirAdaDAVov::Account) : nullptr;
    const auto account = accounts ? accounts->getAccountById(id) : std::nullopt;
    return account ? account->displayName() : QString();
  };
  sources.saveBadges = [r]() -> QCoro::Task<void> {
    if (auto *accounts = r ? r->existingAs<AccountProvider>(ZirAdaDAVov::Account) : nullptr)
      co_await accounts->persistVisibleBadgeStateNow();
  };
  sources.connected = [r] {
    auto *ws = r ? r->existingAs<WebSocketProvider>(ZirAdaDAVov::WebSocket) : nullptr;
    return ws && ws->isConnected();
  };
  sources.loggedInCount = [r] {
    auto *a = r ? r->existingAs<AccountProvider>(ZirAdaDAVov::Account) : nullptr;
    return a ? a->loggedInCount() : 0;
  };
  sources.accountCount = [r] {
    auto *a = r ? r->existingAs<AccountProvider>(ZirAdaDAVov::Account) : nullptr;
    return a ? int(a->accounts().size()) : 0;
  };
  sources.unreadCount = [r] {
    auto *a = r ? r->existingAs<AccountProvider>(ZirAdaDAVov::Account) : nullptr;
    return a ? int(a->totalUnreadCount()) : 0;
  };
  sources.notificationCount = [r] {
    auto *a = r ? r->existingAs<AccountProvider>(ZirAdaDAVov::Account) : nullptr;
    return a ? int(a->totalNotificationCount()) : 0;
  };
  auto lifecycle = std::make_unique<WindowLifecycle>(runtime, std::move(sources));
  // The primary window saves the account badges and lets the settings' writes land before it
  // exits, whatever started the exit.
  runtime.service<WindowService>().setBeforeExit([r]() -> QCoro::Task<void> {
    if (auto *accounts = r ? r->existingAs<AccountProvider>(ZirAdaDAVov::Account) : nullptr)
      co_await accounts->persistVisibleBadgeStateNow();
    if (auto *settings = r ? r->existingAs<SettingsProvider>(ZirAdaDAVov::Settings) : nullptr)
      co_await settings->writesSettled();
  });
  QPointer<WindowLifecycle> l(lifecycle.get());
  auto watch = [r, l](int which) {
    if (!r || !l) return;
    QObject *holder = r->existing(ZirAdaDAVov::Holder(which));
    if (!holder) return;
    const char *signal = nullptr;
    switch (which) {
      case ZirAdaDAVov::Locale: signal = SIGNAL(localeChanged()); break;
      case ZirAdaDAVov::Message: signal = SIGNAL(viewChanged()); break;
      case ZirAdaDAVov::Settings:
      case ZirAdaDAVov::Account:
      case ZirAdaDAVov::WebSocket: signal = SIGNAL(changed()); break;
      default: return;
    }
    QObject::connect(holder, signal, l.data(), SLOT(stateChanged()));
  };
  for (int which : {int(ZirAdaDAVov::Locale), int(ZirAdaDAVov::Settings), int(ZirAdaDAVov::Account),
                    int(ZirAdaDAVov::Message), int(ZirAdaDAVov::WebSocket)})
    watch(which);
  QObject::connect(root, &ZirAdaDAVov::holderCreated, lifecycle.get(), watch);
  QObject::connect(&runtime.service<MultiWindowService>(), &MultiWindowService::shownAccountChanged,
                   lifecycle.get(), &WindowLifecycle::stateChanged);
  return lifecycle;
}

void WindowBootstrap::installGlobalErrorHandlers() {
  static std::once_flag once;
  std::call_once(once, [] {
    // Reports go to the process's crash log from now on.
    CrashReporter::instance().install();
    g_previousHandler = qInstallMessageHandler(frameworkMessageHandler);
    g_previousTerminate = std::set_terminate(lastChanceTerminate);
  });
}

WindowBootstrap::WindowBootstrap(WindowRuntime &runtime) : _runtime(runtime), _steps(defaultSteps()) {
  // The window and the root go before the engine and the services they use.
  connect(&runtime, &WindowRuntime::aboutToTearDown, this, &WindowBootstrap::tearDown);
#ifdef RAVOVOD_PREVIEWS
  const QString preview = qEnvironmentVariable("RAVOVOD_SCREEN").trimmed().toLower();
  if (preview == QLatin1String("failure")) _forcedFailures = 1;
#endif
}

WindowBootstrap::~WindowBootstrap() { tearDown(); }

void WindowBootstrap::tearDown() {
  _lifecycle.reset();
  if (_runtime.hasEngine()) {
    if (WindowContext *context = windowContextOf(_runtime.engine())) context->setRoot(nullptr);
  }
  delete _window.data();
  _window = nullptr;
  delete _root;
  _root = nullptr;
}

QString WindowBootstrap::stageName() const {
  switch (_stage) {
    case Stage::placeholder:
      return QStringLiteral("placeholder");
    case Stage::root:
      return QStringLiteral("root");
    case Stage::player:
      return QStringLiteral("player");
    case Stage::failure:
      return QStringLiteral("failure");
  }
  return {};
}

QString WindowBootstrap::parseLocaleCode(const QString &code) {
  const QString c = code.trimmed().toLower();
  if (c.isEmpty()) return {};
  if (c == QLatin1String("en") || c.startsWith(QLatin1String("en-"))) return QStringLiteral("en");
  if (c.startsWith(QLatin1String("zh"))) return QStringLiteral("zh-CN");
  return {};
}

QString WindowBootstrap::failureDisplayText(const QString &error) {
  constexpr int kLimit = 300;
  if (error.size() <= kLimit) return error;
  return error.left(kLimit) + QStringLiteral("...");
}

bool WindowBootstrap::start(bool hiddenAtLaunch) {
  installGlobalErrorHandlers();
  QQmlComponent component(_runtime.engine(), QUrl(QStringLiteral("qrc:/qt/qml/Ravovod/main/Main.qml")));
  QObject *created = component.create();
  auto *window = qobject_cast<QQuickWindow *>(created);
  if (!window) {
    crash::report(QStringLiteral("bootstrap"), component.errorString());
    delete created;
    return false;
  }
  _window = window;
  if (WindowContext *context = windowContextOf(_runtime.engine())) context->watchForUse(window);
  // The window manager of this runtime acts on this window and no other.
  if (auto *control = dynamic_cast<QWindowControl *>(&_runtime.service<WindowControl>())) control->bind(window);
  // Pages are made a slice per turn between frames (see AppShell): the engine hands such
  // work to this window's slices (WindowIncubation), between its frames.
  if (!_runtime.engine()->incubationController())
    _runtime.engine()->setIncubationController(WindowIncubation::of(window));
  // The window's theme before any preference is read: the desktop's own light or dark
  // look, or the mode forced for a preview.
  const int themeType = qmlTypeId("Ravovod", 1, 0, "AppTheme");
  if (auto *theme = themeType >= 0 ? _runtime.engine()->singletonInstance<AppThemeQml *>(themeType) : nullptr) {
    theme->setSystemDark(QGuiApplication::palette().window().color().lightness() < 128);
#ifdef RAVOVOD_PREVIEWS
    const QString forced = qEnvironmentVariable("RAVOVOD_THEME").trimmed().toLower();
    if (!forced.isEmpty()) theme->setMode(forced);
#endif
  }
  connect(window, SIGNAL(retryRequested()), this, SLOT(retry()));
  connect(window, &QQuickWindow::frameSwapped, this, &WindowBootstrap::onFirstFrame, Qt::QueuedConnection);
  showStage(Stage::placeholder);
  // The root (its services, the shell, the splash) waits for the placeholder's first
  // frame, so that frame costs what a bare window's does; a window that is not drawn (not
  // exposed) gets its root after a short wait all the same.
  connect(window, &QQuickWindow::frameSwapped, this, &WindowBootstrap::notePlaceholderShown, Qt::QueuedConnection);
  _runtime.clock().singleShot(kPlaceholderWaitLimitMs, this, [this] { notePlaceholderShown(); });
  // The primary window opens where it stays: in the middle of its screen.
  if (_runtime.scope().isPrimary()) centre(window);
  if (!hiddenAtLaunch) window->show();
#ifdef RAVOVOD_PREVIEWS
  // Screenshots: the script waits for the page to settle.
  if (const QString ready = qEnvironmentVariable("RAVOVOD_PREVIEW_READY_FILE"); !ready.isEmpty())
    runDetached(preview::announceWhenSettled(_runtime, window, ready), QStringLiteral("preview.ready"));
  if (qEnvironmentVariable("RAVOVOD_SCREEN").trimmed().toLower() == QLatin1String("placeholder")) return true;
#endif
  runDetached(bootstrap(), QStringLiteral("bootstrap"));
  return true;
}

void WindowBootstrap::retry() {
  if (_running) return;
  runDetached(bootstrap(), QStringLiteral("bootstrap.retry"));
}

void WindowBootstrap::showStage(Stage stage) {
  _stage = stage;
  if (_window) {
    _window->setProperty("failureText", failureDisplayText(_failureText));
    if (stage == Stage::failure) _window->setProperty("failureSerial", ++_failureSerial);
    _window->setProperty("stage", stageName());
  }
  emit stageChanged();
}

QCoro::Task<void> WindowBootstrap::bootstrap() {
  if (_running) co_return;
  _running = true;
  ++_runCount;
  QPointer<WindowBootstrap> self(this);
  WindowRuntime &runtime = _runtime;
  try {
#ifdef RAVOVOD_PREVIEWS
    if (_forcedFailures > 0) {
      --_forcedFailures;
      throw AppException(QStringLiteral("无法读取窗口作用域：本地配置文件已损坏（启动预览）"));
    }
#endif
    if (_steps.prepareScope) co_await _steps.prepareScope(runtime);
    if (!self) co_return;
    if (WindowHost::instance().isRejected(&runtime)) {
      // Opened by the application without a readable launch token: it is no workspace of
      // its own and must not run as a second primary window.
      _running = false;
      if (_window) _window->hide();
      WindowHost::instance().closeWindowLater(&runtime);
      co_return;
    }

    if (runtime.scope().isPlayer()) {
      if (_steps.configureCoreServices) _steps.configureCoreServices(runtime);
      showStage(Stage::player);
      _running = false;
      emit bootstrapFinished();
      co_return;
    }

    if (_steps.initGlobalPrefs) co_await _steps.initGlobalPrefs(runtime);
    if (!self) co_return;

    QString locale = QStringLiteral("zh-CN");
    try {
      if (_steps.readStoredLocale) {
        const QString stored = co_await _steps.readStoredLocale(runtime);
        if (!self) co_return;
        const QString parsed = parseLocaleCode(stored);
        if (!parsed.isEmpty()) locale = parsed;
      }
    } catch (const std::exception &e) {
      qCWarning(lcApp).noquote() << "读取本地语言设置失败，使用默认语言: " + exceptionText(e);
    }
    const QString forcedLocale = parseLocaleCode(qEnvironmentVariable("RAVOVOD_LOCALE"));
    if (!forcedLocale.isEmpty()) locale = forcedLocale;
    _locale = locale;

    try {
      if (_steps.bindTexts) _steps.bindTexts(runtime, locale);
    } catch (const std::exception &e) {
      qCWarning(lcApp).noquote() << "加载本地化资源失败，继续使用默认文案: " + exceptionText(e);
    }

    co_await placeholderOnScreen();
    if (!self) co_return;

    if (_steps.configureCoreServices) _steps.configureCoreServices(runtime);

    ZirAdaDAVov *root = _steps.makeRoot ? _steps.makeRoot(runtime, locale) : new ZirAdaDAVov(runtime, locale);
#ifdef RAVOVOD_PREVIEWS
    root->setPreview(qEnvironmentVariable("RAVOVOD_SCREEN").trimmed().toLower(),
                     qEnvironmentVariable("RAVOVOD_THEME").trimmed().toLower());
#endif
    ZirAdaDAVov *previous = _root;
    _root = root;
    if (WindowContext *context = windowContextOf(runtime.engine())) context->setRoot(root);
    showStage(Stage::root);
    delete previous;
#ifdef RAVOVOD_PREVIEWS
    if (preview::wantsSignedIn(root->previewScreen())) runDetached(preview::signIn(root), QStringLiteral("preview"));
#endif

    // The lifecycle of a workspace window: close interception, registry reports, title.
    _lifecycle.reset();
    _lifecycle = makeLifecycle(runtime, root);
    runDetached(_lifecycle->start(), QStringLiteral("bootstrap.lifecycle"));

    // The window-ready step and the desktop steps wait for the first frame of the root.
    _awaitingFirstFrame = true;
    if (_window) _window->requestUpdate();
  } catch (const std::exception &e) {
    if (!self) co_return;
    const QString text = exceptionText(e);
    qCCritical(lcApp).noquote() << "启动失败: " + text;
    crash::report(QStringLiteral("bootstrap"), text);
    _failureText = text;
    showStage(Stage::failure);
  }
  _running = false;
  emit bootstrapFinished();
}

void WindowBootstrap::notePlaceholderShown() {
  if (_placeholderShown) return;
  _placeholderShown = true;
  disconnect(_window, &QQuickWindow::frameSwapped, this, &WindowBootstrap::notePlaceholderShown);
  if (_window) _window->setProperty("placeholderDrawn", true);
  emit placeholderShown();
}

QCoro::Task<void> WindowBootstrap::placeholderOnScreen() {
  // Only the placeholder waits: without a window there is nothing to draw first, and a
  // retry from the failure page replaces a page that is already on screen.
  if (_placeholderShown || !_window || _stage != Stage::placeholder) co_return;
  co_await qCoro(this, &WindowBootstrap::placeholderShown);
}

void WindowBootstrap::onFirstFrame() {
  if (!_awaitingFirstFrame) return;
  _awaitingFirstFrame = false;
  // What the start allocated and freed again (the allocator keeps its free blocks for reuse)
  // goes back a few seconds after the first screen.
  heap_release::soon();
  windowReadyStep();
  attachDesktopIntegration();
  runDetached(initializeDesktopRuntimeAfterFirstFrame(), QStringLiteral("bootstrap.desktop"));
}

void WindowBootstrap::windowReadyStep() {
  if (!_window || !_runtime.scope().isPrimary()) return;
  _window->setMinimumSize(QSize(kMinWidth, kMinHeight));
  // The first size fitted to the screen's free area (the window keeps its own size where
  // the screen has room for it), then centred; since it is centred, the room is measured
  // from the area's corner.
  // (The offscreen platform of tests and screenshots has no desktop whose free area would
  // bound it.)
  QScreen *screen = QGuiApplication::platformName() == QLatin1String("offscreen") ? nullptr : _window->screen();
  if (screen) {
    const qreal scale = screen->devicePixelRatio();
    const QRect area = screen->availableGeometry();
    const QRect deviceArea(QPoint(qRound(area.x() * scale), qRound(area.y() * scale)),
                           QSize(qRound(area.width() * scale), qRound(area.height() * scale)));
    const QSize fitted =
        window_placement::fitInitialSize(QPoint(0, 0), _window->size(), deviceArea.translated(-deviceArea.topLeft()), scale);
    if (!(_window->windowStates() & (Qt::WindowMaximized | Qt::WindowFullScreen))) _window->resize(fitted);
  }
  if (!restorePlace(_window, true)) centre(_window);
  if (_root) _window->setTitle(_root->appTitle());
  if (!(_window->windowStates() & Qt::WindowMaximized)) _window->show();
}

bool WindowBootstrap::restorePlace(QWindow *window, bool show) {
  if (!window || _runtime.scope().isPlayer()) return false;
  if (!_placeKeeper)
    _placeKeeper = std::make_unique<WindowPlaceKeeper>(_runtime.clock(), _runtime.service<GlobalPrefs>(),
                                                       _runtime.scope().storageNamespace);
  const bool restored = _placeKeeper->restore(window, show);
  _placeKeeper->follow(window);
  return restored;
}

void WindowBootstrap::attachDesktopIntegration() {
  if (!_window || !_root || _runtime.scope().isPlayer()) return;
  DesktopIntegration &desktop = _runtime.service<DesktopIntegration>();
  // The tray's rows that reach the other windows go through the window's lifecycle: a new
  // workspace window, a window's show, hide or close, the batch commands, and the exit (which
  // closes the children in order after saving the account badges).
  if (_lifecycle) {
    QPointer<WindowLifecycle> lifecycle(_lifecycle.get());
    TrayService::Callbacks callbacks;
    callbacks.exitRequested = [lifecycle] {
      if (lifecycle) runDetached(lifecycle->onExitRequested(), QStringLiteral("tray.exit"));
    };
    callbacks.createWorkspaceRequested = [lifecycle] {
      if (lifecycle) runDetached(lifecycle->onCreateWorkspaceRequested(), QStringLiteral("tray.newWindow"));
    };
    callbacks.windowCommandRequested = [lifecycle](const QString &windowId, const QString &command) {
      if (lifecycle)
        runDetached(lifecycle->onWindowCommandRequested(windowId, command), QStringLiteral("tray.windowCommand"));
    };
    callbacks.batchCommandRequested = [lifecycle](const QString &command) {
      if (lifecycle) runDetached(lifecycle->onWindowBatchCommandRequested(command), QStringLiteral("tray.batch"));
    };
    desktop.setTrayCallbacks(std::move(callbacks));
  }
  desktop.attach(
      _window,
      {_root->settingsProvider(), _root->accountProvider(), _root->webSocketProvider(), _root->systemMonitorProvider()},
      _runtime.scope().isPrimary());
}

void WindowBootstrap::centre(QWindow *window) {
  QScreen *screen = window ? window->screen() : nullptr;
  if (!screen) return;
  window->setPosition(window_placement::centredTopLeft(window->size(), screen->availableGeometry()));
}

QCoro::Task<void> WindowBootstrap::initializeDesktopRuntimeAfterFirstFrame() {
  QPointer<WindowBootstrap> self(this);
  QPointer<QQuickWindow> window(_window);
  Clock &clock = _runtime.clock();
  const AppWindowScope scope = _runtime.scope();

  // Each step is a named local, never a lambda written inside the co_await: GCC 12
  // destroys such a lambda twice, and a second destruction of a captured QPointer takes
  // a reference from the window that was never given (the engine then frees the
  // window's guard while others still hold it).
  const StartupTaskRunner::Task managerStep = [window]() -> QCoro::Task<void> {
    if (!window) throw AppException(QStringLiteral("窗口不存在"));
    co_return;
  };
  const bool managerReady =
      co_await StartupTaskRunner::run(clock, QStringLiteral("桌面窗口管理器初始化"), managerStep, kDesktopStepLimitMs);
  if (!self) co_return;

  if (managerReady) {
    try {
      // Transparent only where the surface has an alpha channel; elsewhere the window's
      // own page paints every pixel.
      const StartupTaskRunner::Task backgroundStep = [window]() -> QCoro::Task<void> {
        if (window && window->format().alphaBufferSize() > 0) window->setColor(Qt::transparent);
        co_return;
      };
      co_await StartupTaskRunner::run(clock, QStringLiteral("窗口透明背景初始化"), backgroundStep,
                                      kDesktopStepLimitMs);
      if (!self) co_return;
      if (scope.isChild()) {
        const int index = scope.index;
        const StartupTaskRunner::Task lookStep = [window, self, index]() -> QCoro::Task<void> {
          if (!window) throw AppException(QStringLiteral("窗口不存在"));
          window->setFlag(Qt::FramelessWindowHint, true);
          window->setMinimumSize(QSize(kMinWidth, kMinHeight));
          window->resize(1200, 800);
          // A further workspace opens where it was last; the first time it cascades from the
          // middle instead of covering the others. Each is titled by its own workspace and
          // account (the lifecycle keeps the title).
          if (!self || !self->restorePlace(window, false)) {
            if (QScreen *screen = window->screen())
              window->setPosition(
                  window_placement::cascadedTopLeft(window->size(), screen->availableGeometry(), index));
          }
          if (self && self->_lifecycle) window->setTitle(self->_lifecycle->currentTitle());
          co_return;
        };
        co_await StartupTaskRunner::run(clock, QStringLiteral("子窗口外观初始化"), lookStep, kDesktopStepLimitMs);
        const StartupTaskRunner::Task showStep = [window]() -> QCoro::Task<void> {
          if (!window) throw AppException(QStringLiteral("窗口不存在"));
          showKeepingState(window);
          co_return;
        };
        co_await StartupTaskRunner::run(clock, QStringLiteral("子窗口显示"), showStep, kDesktopStepLimitMs);
      } else {
        const StartupTaskRunner::Task showStep = [window]() -> QCoro::Task<void> {
          if (!window) throw AppException(QStringLiteral("窗口不存在"));
          // As it is: a window its kept place made maximised stays maximised.
          showKeepingState(window);
          window->raise();
          window->requestActivate();
          co_return;
        };
        co_await StartupTaskRunner::run(clock, QStringLiteral("主窗口显示与聚焦"), showStep, kDesktopStepLimitMs);
      }
    } catch (const std::exception &e) {
      qCWarning(lcApp).noquote() << "首帧后补齐桌面窗口状态失败: " + exceptionText(e);
    }
    if (!self) co_return;
  }

  // Rounded corners: the frameless window is cut to a rounded shape (square while maximised
  // or full screen); the player's corners are rounder.
  const double radius = scope.isPlayer() ? window_corners::kPlayerRadius : window_corners::kWorkspaceRadius;
  NativeWindowCorners *corners = &_runtime.service<NativeWindowCorners>();
  const StartupTaskRunner::Task cornersStep = [window, corners, radius]() -> QCoro::Task<void> {
    if (window) corners->apply(window, radius);
    co_return;
  };
  co_await StartupTaskRunner::run(clock, QStringLiteral("主窗口原生圆角"), cornersStep, kDesktopStepLimitMs);
  if (!self) co_return;
  co_await _runtime.service<AppInitializer>().initialize();
}
