// Where a click on a desktop toast or on a notice of the bell leads, as the window shows it
// (its shell's page stack, the home page the jump makes): a DM toast opens its conversation
// in the chat view of its account, also from inside another account's chat; a workstation
// notice's toast opens the notice panel with that notice in focus, and so does the notice in
// the bell's dropdown; a message card of the bell's feed shows its conversation's chat.
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include "core/providers/message_provider.h"
#include "core/providers/window_notification_taps.h"
#include "core/services/desktop/notification_tap_router.h"
#include "core/services/notification_service.h"
#include "core/utils/async.h"
#include "features/notices/message_notification_state.h"
#include "features/notices/workstation_notice_panel_state.h"
#include "../api/api_test_util.h"
#include "home_fixture.h"

namespace {

// A signed-in window showing its shell, with the toasts of a recording desktop whose clicks
// go where the primary window sends them.
struct Landing {
  TestClock clock;
  hometest::Window w{clock};
  std::unique_ptr<QObject> shell;
  QQuickWindow window;
  RecordingToastFacility desktop;
  NotificationService toasts{desktop, clock, [] { return std::optional<bool>(true); }};
  NotificationTapRouter router{std::make_unique<WindowNotificationTapTargets>(*w.runtime)};

  // The toasts the window itself raises (its alerts), recorded; their clicks go to the router.
  RecordingToastFacility *windowToasts = nullptr;

  bool open() {
    auto facility = std::make_unique<RecordingToastFacility>();
    windowToasts = facility.get();
    if (!w.runtime->provide<ToastFacility>(std::move(facility))) return false;
    if (!w.signIn()) return false;
    toasts.setOnNotificationTap([this](NotificationTapPayload p) { return router.open(std::move(p)); });
    w.runtime->service<NotificationService>().setOnNotificationTap(
        [this](NotificationTapPayload p) { return router.open(std::move(p)); });
    shell = qmltest::create(*w.runtime, QStringLiteral("main/AppShell.qml"));
    if (!shell) return false;
    window.resize(1280, 800);
    auto *item = qobject_cast<QQuickItem *>(shell.get());
    item->setParentItem(window.contentItem());
    item->setSize(QSizeF(1280, 800));
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) return false;
    return settleOn([&] { return home() && home()->sessionStartDone(); });
  }
  // Runs the window's clock until `ready` holds.
  template <class F>
  bool settleOn(F ready) {
    return QTest::qWaitFor(
        [&] {
          clock.advance(50);
          return ready();
        },
        30'000);
  }
  // The page on top of the shell's stack.
  QQuickItem *page() const {
    QObject *stack = qmltest::find(shell.get(), QStringLiteral("appNavigator"));
    return stack ? stack->property("currentItem").value<QQuickItem *>() : nullptr;
  }
  HomeScreenState *home() const {
    QQuickItem *p = page();
    return p ? qmltest::find<HomeScreenState>(p, QStringLiteral("homeScreenState")) : nullptr;
  }
  // An item of the current page that is on screen.
  QQuickItem *shown(const char *name) const {
    QQuickItem *p = page();
    if (!p) return nullptr;
    for (QQuickItem *i : p->findChildren<QQuickItem *>(QString::fromLatin1(name))) {
      bool visible = i->isVisible() && i->opacity() > 0;
      for (QQuickItem *up = i->parentItem(); visible && up; up = up->parentItem()) visible = up->isVisible();
      if (visible) return i;
    }
    return nullptr;
  }
  QString account(int index) { return QString::number(w.demo.accounts().at(index).id); }
  QString conversation(int accountIndex) { return w.demo.conversations(w.demo.accounts().at(accountIndex).id).first().id; }
  MessageProvider &messages() { return *w.root->messageProvider(); }

  // Shows a toast with the payload a live alert gives it and clicks it.
  void clickToast(const QString &messageId, const QString &conversationId, const QString &accountId,
                  const QString &category = {}) {
    NotificationService::MessageToast toast;
    toast.title = QStringLiteral("新消息");
    toast.content = QStringLiteral("你好");
    toast.messageId = messageId;
    if (!conversationId.isEmpty()) toast.conversationId = conversationId;
    toast.accountId = accountId;
    toast.category = category;
    toast.settings.notificationEnabled = true;
    auto shownToast = apitest::start(toasts.showMessageNotification(std::move(toast)));
    QVERIFY(QTest::qWaitFor([&] { return shownToast->done; }, 5000));
    QVERIFY(!desktop.shown.isEmpty());
    desktop.activate(desktop.shown.last().id);
  }
};

}  // namespace

class NotificationLandingTest : public QObject {
  Q_OBJECT

 private slots:
  void aDmToastOpensItsConversationInTheChatView_data() {
    QTest::addColumn<int>("chatOf");   // the account whose chat the operator is in; -1: the dashboard
    QTest::addColumn<int>("toastOf");  // the account the DM came to
    QTest::newRow("from the dashboard") << -1 << 2;
    QTest::newRow("from another account's chat") << 0 << 2;
    QTest::newRow("from the same account's chat") << 0 << 0;
  }
  void aDmToastOpensItsConversationInTheChatView() {
    QFETCH(int, chatOf);
    QFETCH(int, toastOf);
    Landing l;
    QVERIFY(l.open());
    QVERIFY(l.shown("dashboardScreen"));
    if (chatOf >= 0) {
      l.home()->selectAccount(l.account(chatOf));
      QVERIFY(l.settleOn([&] { return l.shown("chatPane") != nullptr; }));
    }
    const QString conversation = l.conversation(toastOf);
    l.clickToast(QStringLiteral("m-toast"), conversation, l.account(toastOf));
    // Until the conversation shows, the chat pane says nothing false: no "no conversations"
    // state for an account whose list holds the conversation.
    QStringList falseStates;
    QVERIFY(l.settleOn([&] {
      if (QQuickItem *empty = l.shown("chatSelectConversationState"))
        falseStates << qmltest::textOf(empty, "chatSelectTitle");
      const auto &selected = l.messages().selectedConversation();
      return l.home() && l.home()->selectedAccountId() == l.account(toastOf) && selected &&
             (*selected)->id == conversation && l.shown("chatHeaderName");
    }));
    QCOMPARE(falseStates, QStringList());
    QCOMPARE(l.home()->currentView(), QStringLiteral("tiktok"));
    QVERIFY(l.shown("tiktokWorkspace"));
    QVERIFY(!l.shown("dashboardScreen"));
    QCOMPARE(l.shown("chatHeaderName")->property("text").toString(),
             (*l.messages().selectedConversation())->userName);
  }

  // A message card of the bell's activity feed, pressed on the dashboard: its conversation
  // opens in its account's chat, on the same home screen.
  void theBellsMessageCardShowsItsConversation() {
    Landing l;
    QVERIFY(l.open());
    QVERIFY(l.shown("dashboardScreen"));
    HomeScreenState *home = l.home();
    auto *bell = qmltest::find<MessageNotificationState>(l.page(), QStringLiteral("messageNotificationState"));
    QVERIFY(bell);
    notice_rules::FeedItem item;
    item.category = QStringLiteral("dm");
    item.accountId = l.account(0);
    item.conversationId = l.conversation(0);
    auto tapped = apitest::start(bell->runFeedItemTap(item));
    QVERIFY(l.settleOn([&] { return tapped->done; }));
    QVERIFY(l.settleOn([&] {
      const auto &selected = l.messages().selectedConversation();
      return selected && (*selected)->id == item.conversationId && l.shown("chatHeaderName");
    }));
    QCOMPARE(l.home(), home);
    QCOMPARE(home->currentView(), QStringLiteral("tiktok"));
    QCOMPARE(home->selectedAccountId(), item.accountId);
    QVERIFY(!l.shown("dashboardScreen"));
  }

  // A workstation notice's toast (its category its section) and the same notice pressed in the
  // bell's dropdown: the notice panel opens with that notice in focus.
  void aNoticeOpensTheNoticePanelOnIt_data() {
    QTest::addColumn<bool>("fromBell");
    QTest::newRow("toast") << false;
    QTest::newRow("bell") << true;
  }
  void aNoticeOpensTheNoticePanelOnIt() {
    QFETCH(bool, fromBell);
    Landing l;
    QVERIFY(l.open());
    QVERIFY(l.settleOn([&] {
      return !l.messages().getWorkstationNotifications().isEmpty();
    }));
    const WorkstationNotificationItem notice =
        l.messages().getWorkstationNotifications().constFirst();
    HomeScreenState *before = l.home();
    if (fromBell) {
      auto *bell = qmltest::find<MessageNotificationState>(l.page(), QStringLiteral("messageNotificationState"));
      QVERIFY(bell);
      bell->toggleDropdown();
      NotificationPreviewListModel *rows = bell->overview()->sectionModel(notice.sectionName());
      QVERIFY(l.settleOn([&] { return rows && rows->count() > 0; }));
      int row = -1;
      for (int i = 0; i < rows->count(); ++i)
        if (rows->get(i).id == notice.id) row = i;
      QVERIFY(row >= 0);
      bell->tapPreview(notice.sectionName(), row);
    } else {
      l.clickToast(notice.id, {}, {}, notice.sectionName());
    }
    QVERIFY(l.settleOn([&] { return l.home() && l.home() != before && l.shown("workstationNotificationPanel"); }));
    QCOMPARE(l.home()->activeRightPanel(), QStringLiteral("workstation-notifications"));
    auto *panel = qmltest::find<WorkstationNoticePanelState>(l.shown("workstationNotificationPanel"),
                                                             QStringLiteral("workstationNoticePanelState"));
    QVERIFY(panel);
    QTRY_COMPARE(panel->selectedNotificationId(), notice.id);
  }

  // A notice the backend pushes in real time raises its toast; its click opens the notice
  // panel on that notice: listed (the panel's total counts it), in focus, marked read.
  void aPushedNoticesToastOpensThePanelOnIt_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("section");
    QTest::newRow("system") << QStringLiteral("system") << QStringLiteral("system");
    QTest::newRow("supervisor") << QStringLiteral("supervisor_broadcast") << QStringLiteral("supervisor");
  }
  void aPushedNoticesToastOpensThePanelOnIt() {
    QFETCH(QString, type);
    QFETCH(QString, section);
    Landing l;
    QVERIFY(l.open());
    QVERIFY(l.settleOn([&] { return !l.messages().getWorkstationNotifications().isEmpty(); }));
    l.messages().syncNotificationSettings(AppSettings());
    const QString id = QStringLiteral("wn-pushed-") + section;
    boost::json::object notice{{"id", id.toStdString()},
                               {"type", type.toStdString()},
                               {"title", "排班调整"},
                               {"content", "今晚 20:00 起由二组值班"}};
    QVERIFY(l.w.pushWorkstationNotice(notice));
    QVERIFY(l.settleOn([&] {
      for (const ToastContent &t : l.windowToasts->shown)
        if (t.payload && t.payload->startsWith(id)) return true;
      return false;
    }));
    HomeScreenState *before = l.home();
    ToastContent toast;
    for (const ToastContent &t : l.windowToasts->shown)
      if (t.payload && t.payload->startsWith(id)) toast = t;
    l.windowToasts->activate(toast.id);
    QVERIFY(l.settleOn([&] { return l.home() && l.home() != before && l.shown("workstationNotificationPanel"); }));
    auto *panel = qmltest::find<WorkstationNoticePanelState>(l.shown("workstationNotificationPanel"),
                                                             QStringLiteral("workstationNoticePanelState"));
    QVERIFY(panel);
    // The new home screen's first notice refresh has come and gone.
    QVERIFY(l.settleOn([&] { return l.home()->sessionStartDone(); }));
    QVERIFY(l.settleOn([&] { return panel->detailId() == id; }));
    QCOMPARE_GE(panel->totalCount(), 1);
    QCOMPARE(panel->filter(), section);
    QVERIFY(l.messages().getWorkstationNotificationById(id));
    QVERIFY(l.messages().getWorkstationNotificationById(id)->isRead);
  }
};

QTEST_MAIN(NotificationLandingTest)
#include "tst_notification_landing.moc"
