/*
 * Makes a window's state holders on demand, feeds them from one another and answers session, theme
 * and screen questions through the given bindings and hooks. holder() has create() make what is
 * missing, feeders included. A feeder's signal then reaches onHolderNotified(), which marks the
 * holders depending on it dirty, and one queued runPendingUpdates() runs their update functions.
 * The per-holder arrays share the Holder value as index, and _creationOrder lets the destructor
 * take everything down backwards.
 */
#include "main/zir_ada_davov.h"

#include <QFile>
#include <QMetaMethod>

#include "core/utils/app_exception.h"
#include "core/utils/async.h"
#include "core/utils/crash_hook.h"
#include "core/utils/logging.h"
#include "core/window/window_runtime.h"

namespace {

// Lets code that only has the window's runtime find the window's root.
struct WindowRootRef {
  explicit WindowRootRef(WindowRuntime &) {}
  // Turns null by itself when the root is destroyed, so of() then returns null and not a dangling
  // pointer.
  QPointer<ZirAdaDAVov> root;
};

// Works on objects whose type is not known here by walking their meta-object. Starting after
// QObject's own methods leaves out destroyed and objectNameChanged, which say nothing about a
// holder's state. The target takes no arguments, so signals of any signature can be connected to
// it.
void connectAllSignals(QObject *sender, QObject *receiver, const QMetaMethod &target) {
  const QMetaObject *mo = sender->metaObject();
  for (int i = QObject::staticMetaObject.methodCount(); i < mo->methodCount(); ++i) {
    const QMetaMethod m = mo->method(i);
    if (m.methodType() == QMetaMethod::Signal) QObject::connect(sender, m, receiver, target);
  }
}

}  // namespace

ZirAdaDAVov::ZirAdaDAVov(WindowRuntime &runtime, QString initialLocale, QObject *parent)
    : ZirAdaDAVov(runtime, std::move(initialLocale), defaultBindings(), defaultSessionHooks(), defaultShellHooks(),
                  parent) {}

// The locale is reduced to two values: " EN-us" becomes "en", and anything that does not start
// with "en", an empty string included, becomes "zh-CN".
ZirAdaDAVov::ZirAdaDAVov(WindowRuntime &runtime, QString initialLocale, Bindings bindings, SessionHooks session,
                         ShellHooks shell, QObject *parent)
    : QObject(parent),
      _runtime(runtime),
      _initialLocale(initialLocale.trimmed().toLower().startsWith(QLatin1String("en")) ? QStringLiteral("en")
                                                                                       : QStringLiteral("zh-CN")),
      _bindings(std::move(bindings)),
      _session(std::move(session)),
      _shell(std::move(shell)) {
  runtime.service<WindowRootRef>().root = this;
}

ZirAdaDAVov::~ZirAdaDAVov() {
  // Holders go in the reverse order of their making; none of their last signals feeds
  // anybody any more.
  disconnect();
  for (QObject *h : _holders)
    if (h) disconnect(h, nullptr, this, nullptr);
  while (!_creationOrder.empty()) {
    const Holder which = _creationOrder.back();
    _creationOrder.pop_back();
    QObject *h = _holders[which];
    // Cleared before dispose runs, so code reached from there does not get the dying holder back.
    _holders[which] = nullptr;
    if (!h) continue;
    // An exception leaving a destructor would end the program; caught here, it is reported and the
    // remaining holders are still taken down.
    try {
      if (_bindings[which].dispose) _bindings[which].dispose(h);
    } catch (const std::exception &e) {
      crash::report(QStringLiteral("root.dispose"), exceptionText(e));
    }
    if (_owned[which]) delete h;
  }
}

ZirAdaDAVov *ZirAdaDAVov::of(WindowRuntime &runtime) {
  auto *ref = runtime.find<WindowRootRef>();
  return ref ? ref->root.data() : nullptr;
}

QString ZirAdaDAVov::holderName(Holder which) {
  static const char *const names[HolderCount] = {
      "ThemeProvider",         "AppLocaleProvider", "SettingsProvider", "AuthProvider",      "AccountProvider",
      "CSStatisticsProvider",  "ZazIzoVIProvider",  "SessionProvider",  "WebSocketProvider", "AppConnectivityProvider",
      "SystemMonitorProvider", "UpdateProvider",    "MessageProvider"};
  return QString::fromLatin1(names[which]);
}

// Returns an existing holder at once and null for a value out of range. If C is fed by B and B by
// A, asking for C marks all three, and the loop makes A, B and C in index order, so a feeder has
// to be declared before what it feeds.
QObject *ZirAdaDAVov::holder(Holder which) {
  if (which < 0 || which >= HolderCount) return nullptr;
  if (_holders[which]) return _holders[which];
  // The holder and every holder feeding it (transitively), made in declaration order.
  std::array<bool, HolderCount> needed{};
  std::function<void(Holder)> mark = [&](Holder h) {
    // Besides saving work, this ends the recursion if feeders ever refer to each other in a
    // circle.
    if (needed[h]) return;
    needed[h] = true;
    for (Holder f : _bindings[h].feeders) mark(f);
  };
  mark(which);
  for (int i = 0; i < HolderCount; ++i)
    if (needed[i] && !_holders[i]) create(Holder(i));
  return _holders[which];
}

void ZirAdaDAVov::create(Holder which) {
  const Binding &binding = _bindings[which];
  QObject *made = nullptr;
  try {
    if (binding.create) made = binding.create(*this);
  } catch (const std::exception &e) {
    crash::report(QStringLiteral("root.create:") + holderName(which), exceptionText(e));
  }
  _owned[which] = binding.ownedByRoot;
  if (!made) {
    // A holder that cannot be made still answers reads (with nothing), so that screens
    // keep working with what exists.
    made = new QObject();
    _owned[which] = true;
  }
  if (made->objectName().isEmpty()) made->setObjectName(holderName(which));
  // Entered before the update and the signal below, so that code they call finds this holder
  // instead of making it a second time.
  _holders[which] = made;
  _creationOrder.push_back(which);
  _creationLog.append(holderName(which));
  qCDebug(lcApp).noquote() << "state holder made:" << holderName(which);

  if (which == Locale) connectAllSignals(made, this, QMetaMethod::fromSignal(&ZirAdaDAVov::localeChanged));
  if (which == Theme) connectAllSignals(made, this, QMetaMethod::fromSignal(&ZirAdaDAVov::themeModeChanged));

  // The first update runs directly, because the feeders may have reached their present state
  // before anything listened to them.
  if (binding.update) {
    for (Holder f : binding.feeders) watch(f);
    runUpdate(which);
  }
  emit holderCreated(which);
}

// A feeder is connected once however many holders depend on it; otherwise one signal would call
// the slot several times.
void ZirAdaDAVov::watch(Holder feeder) {
  if (_watched[feeder] || !_holders[feeder]) return;
  _watched[feeder] = true;
  const int slotIndex = metaObject()->indexOfSlot("onHolderNotified()");
  connectAllSignals(_holders[feeder], this, metaObject()->method(slotIndex));
}

// Marks only the direct dependants that exist and have an update function. Five signals before
// control returns to the event loop set the same flags and queue one pass, so each dependant is
// updated once.
void ZirAdaDAVov::onHolderNotified() {
  QObject *from = sender();
  int feeder = -1;
  for (int i = 0; i < HolderCount; ++i)
    if (_holders[i] == from) feeder = i;
  if (feeder < 0) return;
  bool any = false;
  for (int d = 0; d < HolderCount; ++d) {
    if (!_holders[d] || !_bindings[d].update) continue;
    const auto &feeders = _bindings[d].feeders;
    if (std::find(feeders.begin(), feeders.end(), Holder(feeder)) == feeders.end()) continue;
    _dirty[d] = true;
    any = true;
  }
  if (!any || _updatesQueued) return;
  _updatesQueued = true;
  QMetaObject::invokeMethod(this, &ZirAdaDAVov::runPendingUpdates, Qt::QueuedConnection);
}

void ZirAdaDAVov::runPendingUpdates() {
  // Cleared first, so a signal raised during the pass can queue another. If an update makes its
  // holder signal, a dependant with a higher index still runs in this pass, and one with a lower
  // index waits for the next.
  _updatesQueued = false;
  for (int d = 0; d < HolderCount; ++d) {
    if (!_dirty[d]) continue;
    _dirty[d] = false;
    if (_holders[d]) runUpdate(Holder(d));
  }
}

// A throwing update is reported and goes no further, so the other holders in the pass still get
// theirs.
void ZirAdaDAVov::runUpdate(Holder which) {
  _updateLog.append(holderName(which));
  try {
    _bindings[which].update(*this, _holders[which]);
  } catch (const std::exception &e) {
    crash::report(QStringLiteral("root.update:") + holderName(which), exceptionText(e));
  }
}

// Asking may make the locale holder. Without the hook, the locale given at construction decides.
bool ZirAdaDAVov::isEnglish() {
  if (_shell.isEnglish && holder(Locale)) return _shell.isEnglish(*this);
  return _initialLocale == QLatin1String("en");
}

QString ZirAdaDAVov::productTitle() { return tr("Ravovod - 客服工作台"); }

// A preview theme wins over the stored choice; without a preview or a hook the answer is "system".
QString ZirAdaDAVov::themeMode() {
  if (!_previewTheme.isEmpty()) return _previewTheme;
  if (_shell.themeMode && holder(Theme)) return _shell.themeMode(*this);
  return QStringLiteral("system");
}

QCoro::Task<void> ZirAdaDAVov::restoreSession() {
  if (_session.restore) co_await _session.restore(*this);
}

bool ZirAdaDAVov::isSignedIn() { return _session.signedIn && _session.signedIn(*this); }

// Returns before the sign-out has finished, as the task runs detached.
void ZirAdaDAVov::signOut() {
  if (!_session.signOut) return;
  runDetached(_session.signOut(*this), QStringLiteral("root.signOut"));
}

// Without a hook the answer is false, the same as a reconnect that did not succeed.
QCoro::Task<bool> ZirAdaDAVov::reconnect() {
  if (!_session.reconnect) co_return false;
  co_return co_await _session.reconnect(*this);
}

QUrl ZirAdaDAVov::screenUrl(const QString &name) const {
  // The same resource is written in two ways: QFile wants ":" before the path, a QUrl wants
  // "qrc:". The fallback is not checked for existence.
  auto pick = [](const QString &preferred, const QString &fallback) {
    const QString path = QStringLiteral("/qt/qml/Ravovod/") + preferred;
    return QUrl(QStringLiteral("qrc:") +
                (QFile::exists(QLatin1Char(':') + path) ? path : QStringLiteral("/qt/qml/Ravovod/") + fallback));
  };
  if (name == QLatin1String("login"))
    return QUrl(QStringLiteral("qrc:/qt/qml/Ravovod/features/auth/LoginScreen.qml"));
  if (name == QLatin1String("home"))
    return pick(QStringLiteral("features/home/HomeScreen.qml"), QStringLiteral("features/home/HomeShell.qml"));
  // The short "signed in" cover over the home page after a sign-in (home when absent).
  if (name == QLatin1String("loginSuccess"))
    return pick(QStringLiteral("features/auth/LoginSuccessTransitionScreen.qml"),
                QStringLiteral("features/home/HomeShell.qml"));
  if (name == QLatin1String("splash"))
    return QUrl(QStringLiteral("qrc:/qt/qml/Ravovod/features/splash/SplashScreen.qml"));
  // An unknown name gives an empty URL, which callers can test with isEmpty().
  return {};
}
