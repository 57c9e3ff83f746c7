// The window root: thirteen state holders made lazily in declaration order with the
// holders that feed them, update steps right after making and again after a feeder
// notifies, release in reverse order; and the default holders' scopes before sign-in.
#include <QMetaProperty>
#include <QSignalSpy>
#include <QTest>

#include "core/providers/account_provider.h"
#include "core/providers/cs_statistics_provider.h"
#include "core/providers/message_provider.h"
#include "core/providers/system_monitor_provider.h"
#include "core/providers/update_provider.h"
#include "core/window/window_runtime.h"
#include "main/window_context.h"
#include "main/zir_ada_davov.h"
#include "qml_test_util.h"
#include "test_language.h"

namespace {

// A holder that notifies on demand and records its own release.
class FakeHolder : public QObject {
  Q_OBJECT
 public:
  // The log is borrowed and written to from the destructor, so whatever owns the list has to
  // outlive the holder.
  FakeHolder(QString name, QStringList *log) : _name(std::move(name)), _log(log) {}
  ~FakeHolder() override { *_log << "release " + _name; }
  void notify() { emit changed(); }
 signals:
  void changed();

 private:
  QString _name;
  QStringList *_log;
};

// Bindings that keep the real feeder graph but put a logging fake in place of each holder, so the
// log shows the order in which the root makes, updates and releases. The lambdas capture this, so
// a Recording must stay in place and be declared before any root that uses it; a copy would still
// write to the first one's log.
struct Recording {
  QStringList log;
  ZirAdaDAVov::Bindings bindings;
  Recording() {
    const ZirAdaDAVov::Bindings defaults = ZirAdaDAVov::defaultBindings();
    for (int i = 0; i < ZirAdaDAVov::HolderCount; ++i) {
      const auto which = ZirAdaDAVov::Holder(i);
      const QString name = ZirAdaDAVov::holderName(which);
      ZirAdaDAVov::Binding b;
      b.name = name;
      // Feeders come from the defaults, so the orders checked below are those of the program's own
      // graph and change when it changes.
      b.feeders = defaults[i].feeders;
      // The name is captured by value because the loop's variable is gone when the root calls
      // this. The fake gets no parent; its "release" line shows that the root let go of it.
      b.create = [this, name](ZirAdaDAVov &) -> QObject * {
        log << "make " + name;
        return new FakeHolder(name, &log);
      };
      // Only holders whose default binding has an update step get one here. That is why
      // ThemeProvider logs a "make" without an "update", while AuthProvider logs both.
      if (defaults[i].update) {
        // A null self would log "update AuthProvider (none)" and so fail the exact list
        // comparisons.
        b.update = [this, name](ZirAdaDAVov &, QObject *self) { log << "update " + name + (self ? "" : " (none)"); };
      }
      // Dispose only logs and deletes nothing. The "release" line comes from the destructor, so a
      // log can tell the two steps apart and show that dispose runs first.
      b.dispose = [this, name](QObject *) { log << "dispose " + name; };
      bindings[i] = b;
    }
  }
};

ZirAdaDAVov::SessionHooks noSession() { return {}; }

}  // namespace

class RootTest : public QObject {
  Q_OBJECT
 private slots:
  void declaredFeedersFollowTheOverview() {
    // Vectors compare element by element, so reordering a feeder list fails here just as a missing
    // feeder does.
    const auto b = ZirAdaDAVov::defaultBindings();
    using H = ZirAdaDAVov;
    QCOMPARE(b[H::Auth].feeders, (std::vector<H::Holder>{H::Settings, H::Theme, H::Locale}));
    QCOMPARE(b[H::Account].feeders, (std::vector<H::Holder>{H::Auth}));
    QCOMPARE(b[H::Statistics].feeders, (std::vector<H::Holder>{H::Auth}));
    QCOMPARE(b[H::DmLine].feeders, (std::vector<H::Holder>{H::Settings, H::Account}));
    QCOMPARE(b[H::SystemMonitor].feeders, (std::vector<H::Holder>{H::Auth}));
    QCOMPARE(b[H::Message].feeders, (std::vector<H::Holder>{H::Settings, H::Account}));
    // These seven and the six above make up the thirteen holders. With no feeder to notify them
    // they have no use for an update step, so a binding that gains one has to gain feeders as
    // well.
    for (auto h : {H::Theme, H::Locale, H::Settings, H::Session, H::WebSocket, H::Connectivity, H::Update}) {
      QVERIFY(b[h].feeders.empty());
      QVERIFY(!b[h].update);
    }
    QStringList names;
    // Pins each enum position to its name. The logs in the other tests are made of these names, so
    // a renamed or moved holder shows up here first.
    for (int i = 0; i < H::HolderCount; ++i) names << H::holderName(H::Holder(i));
    QCOMPARE(names,
             (QStringList{"ThemeProvider", "AppLocaleProvider", "SettingsProvider", "AuthProvider", "AccountProvider",
                          "CSStatisticsProvider", "ZazIzoVIProvider", "SessionProvider", "WebSocketProvider",
                          "AppConnectivityProvider", "SystemMonitorProvider", "UpdateProvider", "MessageProvider"}));
  }

  void holdersAreMadeOnFirstReadWithTheirFeedersInOrder() {
    WindowRuntime rt(AppWindowScope::primary());
    Recording rec;
    {
      // The root lives in an inner block while the recording lives outside it, so the lines
      // written during the root's destruction can still be read afterwards.
      ZirAdaDAVov root(rt, "zh-CN", rec.bindings, noSession(), {});
      QVERIFY(rec.log.isEmpty());  // nothing is made with the root
      // The splash reads the sign-in and message holders.
      QObject *messages = root.holder(ZirAdaDAVov::Message);
      QVERIFY(messages);
      // Message lists Settings and Account; Account needs Auth, which lists Settings, Theme and
      // Locale. Settings is named first both times, yet Theme and Locale are made before it: the
      // order follows the declaration, not the feeder lists. Each update comes right after its own
      // make, with no event loop turn between.
      QCOMPARE(rec.log, (QStringList{"make ThemeProvider", "make AppLocaleProvider", "make SettingsProvider",
                                     "make AuthProvider", "update AuthProvider", "make AccountProvider",
                                     "update AccountProvider", "make MessageProvider", "update MessageProvider"}));
      rec.log.clear();
      QCOMPARE(root.holder(ZirAdaDAVov::Message), messages);  // kept, never made twice
      // Auth was already made as a feeder of Account, so reading it directly must add no line.
      root.holder(ZirAdaDAVov::Auth);
      QVERIFY(rec.log.isEmpty());
      // A holder nobody reads is never made.
      QVERIFY(!root.existing(ZirAdaDAVov::Update));
      // The only feeder of Statistics is Auth, which exists by now, so just this holder is made
      // and updated.
      root.holder(ZirAdaDAVov::Statistics);
      QCOMPARE(rec.log, (QStringList{"make CSStatisticsProvider", "update CSStatisticsProvider"}));
      // Leaves only the teardown lines for the check after the block. Statistics was made last, so
      // it goes first, although it is declared before Message.
      rec.log.clear();
    }
    // Released in the reverse order of making.
    QCOMPARE(rec.log, (QStringList{"dispose CSStatisticsProvider", "release CSStatisticsProvider",
                                   "dispose MessageProvider", "release MessageProvider", "dispose AccountProvider",
                                   "release AccountProvider", "dispose AuthProvider", "release AuthProvider",
                                   "dispose SettingsProvider", "release SettingsProvider", "dispose AppLocaleProvider",
                                   "release AppLocaleProvider", "dispose ThemeProvider", "release ThemeProvider"}));
  }

  void allThirteenInDeclarationOrder() {
    WindowRuntime rt(AppWindowScope::primary());
    Recording rec;
    ZirAdaDAVov root(rt, "zh-CN", rec.bindings, noSession(), {});
    // Message is the last in the enum, so it is read first and brings five others with it; the
    // remaining seven follow as the loop reaches them.
    for (int i = ZirAdaDAVov::HolderCount - 1; i >= 0; --i) root.holder(ZirAdaDAVov::Holder(i));
    // Read backwards, the feeders still come first: the message holder pulls in the
    // theme, locale, settings, sign-in and account holders.
    QCOMPARE(root.creationLog().mid(0, 6), (QStringList{"ThemeProvider", "AppLocaleProvider", "SettingsProvider",
                                                        "AuthProvider", "AccountProvider", "MessageProvider"}));
    // Thirteen entries for thirteen holders: a feeder reached by several paths, such as Settings
    // through both Auth and Message, is still made once.
    QCOMPARE(root.creationLog().size(), 13);
  }

  void updateStepRunsAgainAfterAFeederNotifies() {
    WindowRuntime rt(AppWindowScope::primary());
    Recording rec;
    ZirAdaDAVov root(rt, "zh-CN", rec.bindings, noSession(), {});
    // This read also makes Theme, Locale, Settings, Auth and Account. DmLine is never read, so it
    // stays unmade and must not appear in the update lists below, although Settings and Account
    // feed it.
    root.holder(ZirAdaDAVov::Message);
    root.holder(ZirAdaDAVov::Statistics);
    root.holder(ZirAdaDAVov::SystemMonitor);
    rec.log.clear();
    // existing() looks a holder up without making it, so the cleared log stays empty until the
    // notification.
    auto *auth = qobject_cast<FakeHolder *>(root.existing(ZirAdaDAVov::Auth));
    auth->notify();
    auth->notify();              // two notifications in one turn: one update each
    QVERIFY(rec.log.isEmpty());  // at the next turn, not inside the notifier
    QCoreApplication::processEvents();
    // Only the direct dependents of Auth are updated. Message hangs on Account, and the fake
    // Account does not notify when it is updated, so the chain stops there.
    QCOMPARE(rec.log,
             (QStringList{"update AccountProvider", "update CSStatisticsProvider", "update SystemMonitorProvider"}));
    rec.log.clear();
    qobject_cast<FakeHolder *>(root.existing(ZirAdaDAVov::Settings))->notify();
    QCoreApplication::processEvents();
    // Settings feeds Auth and Message. The dependents of Auth stay quiet because updating the fake
    // Auth emits nothing.
    QCOMPARE(rec.log, (QStringList{"update AuthProvider", "update MessageProvider"}));
    rec.log.clear();
    // A holder without feeders notifying changes nothing.
    qobject_cast<FakeHolder *>(root.existing(ZirAdaDAVov::Message))->notify();
    QCoreApplication::processEvents();
    QVERIFY(rec.log.isEmpty());
  }

  void defaultHoldersBeforeSignIn() {
    WindowRuntime rt(AppWindowScope::primary());
    ZirAdaDAVov root(rt, "zh-CN");
    CSStatisticsProvider *stats = root.statisticsProvider();
    QVERIFY(stats);
    QVERIFY(stats->scope().isEmpty());
    QVERIFY(!stats->canViewStatistics());
    // Fetches start at the end of a turn, so the count of zero means something only after the
    // queued events have run.
    QCoreApplication::processEvents();
    QCOMPARE(stats->overviewFetches(), 0);
    SystemMonitorProvider *monitor = root.systemMonitorProvider();
    QVERIFY(monitor);
    QVERIFY(!monitor->running());
    MessageProvider *messages = root.messageProvider();
    QVERIFY(messages);
    QCOMPARE(messages->boundAccountProvider(), root.existing(ZirAdaDAVov::Account));
    QVERIFY(!root.isSignedIn());
    // Every holder answers reads, also the ones whose classes are not in this build.
    for (int i = 0; i < ZirAdaDAVov::HolderCount; ++i) QVERIFY(root.holder(ZirAdaDAVov::Holder(i)));
  }

  // Drives the provider without a root, so each change of scope comes from a direct call: id 42
  // gives "cs_statistics_scope_42" and id 0 gives an empty scope.
  void statisticsScopeRules() {
    WindowRuntime rt(AppWindowScope::primary());
    CSStatisticsProvider stats(rt);
    QSignalSpy changed(&stats, &CSStatisticsProvider::changed);
    stats.syncAuthScope(true, 42, true);
    QCOMPARE(stats.scope(), QStringLiteral("cs_statistics_scope_42"));
    QVERIFY(stats.canViewStatistics());
    QCOMPARE(changed.count(), 1);
    QCOMPARE(stats.overviewFetches(), 0);  // at the end of the turn
    QCoreApplication::processEvents();
    QCOMPARE(stats.overviewFetches(), 1);
    // The fetch emits changed too, so the count after it is the baseline; comparing with 1 would
    // blame the repeated call for the fetch's own signal.
    const int afterFetch = int(changed.count());  // the fetch announces that it loads
    stats.syncAuthScope(true, 42, true);  // unchanged: nothing
    QCOMPARE(changed.count(), afterFetch);
    stats.syncAuthScope(true, 0, true);  // id below 1: no scope, no permission
    QVERIFY(stats.scope().isEmpty());
    QVERIFY(!stats.canViewStatistics());
    // Gives a wrongly queued fetch the chance to run: losing the scope must leave the count at 1.
    QCoreApplication::processEvents();
    QCOMPARE(stats.overviewFetches(), 1);
  }

  void notificationsOnSchedulesOneRecovery() {
    WindowRuntime rt(AppWindowScope::primary());
    MessageProvider messages(rt);
    messages.syncNotificationSettings(true);  // nobody signed in: nothing to recover
    QVERIFY(messages.scheduledRecoveries().isEmpty());
    // Puts a user id straight into the state, which is enough for the provider to treat someone as
    // signed in without a login.
    messages.mutableState().authUserId = QStringLiteral("10001");
    // Switches off first, so the next call is a real change from off to on; switching off
    // schedules nothing itself.
    messages.syncNotificationSettings(false);
    QVERIFY(messages.scheduledRecoveries().isEmpty());
    messages.syncNotificationSettings(true);
    // The repeated call finds the setting already on and must not add a second entry.
    messages.syncNotificationSettings(true);
    QCOMPARE(messages.scheduledRecoveries(), QStringList{"notification_enabled"});
    // Switching off also drops the retry that is still waiting.
    messages.syncNotificationSettings(false);
    QVERIFY(!messages.recoveryRetryPending());
  }

  void titleFollowsLocale_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("title");
    QTest::newRow("zh") << "zh-CN"
                        << "Ravovod - 客服工作台";
    QTest::newRow("en") << "en"
                        << "Ravovod - Customer Workstation";
  }
  void titleFollowsLocale() {
    QFETCH(QString, locale);
    QFETCH(QString, title);
    const UiLanguage language(locale);
    WindowRuntime rt(AppWindowScope::primary());
    ZirAdaDAVov root(rt, locale);
    QCOMPARE(root.appTitle(), title);
    // Constructing the root is enough to make it findable through its runtime.
    QCOMPARE(ZirAdaDAVov::of(rt), &root);
  }

  void qmlReachesHoldersThroughWindowContext() {
    WindowRuntime rt(AppWindowScope::primary());
    // The probe is built before any root exists, so its bindings first take their null branches
    // and state reads "none".
    auto probe = qmltest::createFromText(rt,
                                         "import QtQuick\nimport Ravovod\nItem { property ZirAdaDAVov r: WindowContext.root;"
                                         " property AppConnectivityProvider c: r ? r.connectivityProvider : null;"
                                         " property string state: c ? c.state : 'none';"
                                         " property string title: r ? r.appTitle : '' }");
    QVERIFY(probe);
    QCOMPARE(probe->property("state").toString(), QStringLiteral("none"));
    const UiLanguage english(QStringLiteral("en"));
    ZirAdaDAVov root(rt, "en");
    // This is the engine's own singleton, the same object the probe's bindings read; setting the
    // root on another instance would not reach them.
    auto *context = rt.engine()->singletonInstance<WindowContext *>(qmlTypeId("Ravovod", 1, 0, "WindowContext"));
    QVERIFY(context);
    context->setRoot(&root);
    QCOMPARE(probe->property("state").toString(), QStringLiteral("online"));
    QCOMPARE(probe->property("title").toString(), QStringLiteral("Ravovod - Customer Workstation"));
    // The root is destroyed before the probe and the runtime, whose engine holds the context, so
    // the pointer is cleared while the root is still alive.
    context->setRoot(nullptr);
  }

  // QML tooling checks and compiles bindings only on typed objects: no object property the
  // window hands to QML may be a bare QObject.
  void objectPropertiesCarryTheirOwnTypes() {
    for (const QMetaObject *mo : {&ZirAdaDAVov::staticMetaObject, &WindowContext::staticMetaObject}) {
      // Starts after the properties inherited from QObject, so objectName is not examined.
      for (int i = QObject::staticMetaObject.propertyCount(); i < mo->propertyCount(); ++i) {
        const QMetaProperty p = mo->property(i);
        if (!(p.metaType().flags() & QMetaType::PointerToQObject)) continue;
        QVERIFY2(p.metaType() != QMetaType::fromType<QObject *>(),
                 qPrintable(QStringLiteral("%1.%2").arg(mo->className(), p.name())));
        // Catches a class without its own Q_OBJECT: its pointer type differs from QObject *, but
        // its meta-object is still the one of QObject.
        QVERIFY2(p.metaType().metaObject() != &QObject::staticMetaObject, p.name());
      }
    }
    // A holder that could not be made (no real class behind it) reads as null, not as a
    // stand-in object of the wrong type.
    WindowRuntime rt(AppWindowScope::primary());
    Recording rec;
    ZirAdaDAVov root(rt, "zh-CN", rec.bindings, noSession(), {});
    // The generic read returns the fake, while the typed accessor below gives null because a
    // FakeHolder is not an UpdateProvider.
    QVERIFY(root.holder(ZirAdaDAVov::Update));
    QCOMPARE(root.updateProvider(), nullptr);
  }
};

QTEST_MAIN(RootTest)
#include "tst_root.moc"
