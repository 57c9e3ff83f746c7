#pragma once

// A signed-in window on the in-process stand-in with the chat workspace on screen: the
// demo operator's profile (with the permissions a test chooses) restored in the session
// holder, the accounts loaded, the DM lines synced, the realtime channel connected, and a
// ChatWorkspace for the first account in a real (offscreen) window, a recording desktop
// port (clipboard) and the window's locale holder (Chinese at first; speak() switches it). Time runs on the TestClock;
// frames are rendered by the offscreen platform.
#include <QElapsedTimer>
#include <QThread>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QWheelEvent>
#include <cmath>
#include <memory>

#include "../chat_store/chat_store_fixture.h"
#include "core/l10n/translations.h"
#include "core/providers/account_provider.h"
#include "core/providers/app_locale_provider.h"
#include "core/providers/auth_provider.h"
#include "core/providers/tiktok_dm_provider.h"
#include "core/services/desktop_actions.h"
#include "core/services/token_store.h"
#include "core/utils/toast_helper.h"
#include "features/chat/composer/message_composer_state.h"
#include "features/chat/message_list/message_list_scroll_state.h"
#include "features/chat/workspace/chat_pane_state.h"
#include "features/chat/workspace/chat_workspace_state.h"
#include "qml_test_util.h"

namespace workspacetest {

using chatstore::run;
using chatstore::settled;

struct Options {
  int conversations = 6;
  int messages = 30;
  // Permissions the operator lacks; by default those the demo agent lacks.
  QStringList denied{"can_delete_dm_conversations", "can_edit_account_info", "can_update_account_profile",
                     "can_export_data", "can_manage_operators", "can_view_all_conversations"};
  int width = 1200;
  int height = 800;
  bool bindAccount = true;
  // The window's dialog layer over the workspace, as the app shell has it.
  bool dialogs = false;
};

struct Workspace {
  TestClock clock;
  chatstore::Window w;
  AccountProvider *accounts = nullptr;
  std::unique_ptr<QObject> window;
  QQuickWindow *quickWindow = nullptr;
  QQuickItem *item = nullptr;
  ChatWorkspaceState *ws = nullptr;
  // The message list's scroll position (the workspace's).
  MessageListScrollState *scroll = nullptr;
  QString account;
  // What the workspace put on the clipboard.
  RecordingDesktopActions *desktop = nullptr;

  explicit Workspace(const Options &o = {}) : w(clock, 2, o.conversations, true, o.messages) {
    auto port = std::make_unique<RecordingDesktopActions>();
    desktop = port.get();
    w.runtime->provide<DesktopActionsPort>(std::move(port));
    w.runtime->service<AppLocaleProvider>();
    setPermissions(o.denied);
    accounts = &w.runtime->service<AccountProvider>();
    accounts->syncAuthScope(10001, true);
    if (!settled(run(accounts->fetchAccounts()))) qFatal("accounts did not load");
    account = QString::number(w.demo.accounts().at(0).id);
    dm().bindAccountProvider(accounts);
    if (!w.until([&] { return dm().getConnectionStatusByAccountId(account).has_value(); }, 20'000))
      qFatal("DM lines did not sync");
    if (!w.connectChannel()) qFatal("channel did not connect");
    if (!settled(run(w.messages->syncAuthContext(QStringLiteral("10001"))))) qFatal("operator switch did not settle");
    window = qmltest::createFromText(
        *w.runtime,
        QByteArray("import QtQuick\nimport QtQuick.Window\nimport Ravovod\n"
                   "Window { visible: true; property alias workspace: ws\n"
                   "  ChatWorkspace { id: ws; objectName: \"workspaceUnderTest\"; anchors.fill: parent }\n") +
            (o.dialogs ? "  DialogOverlay { anchors.fill: parent; z: 10 }\n}" : "}"),
        {{QStringLiteral("width"), o.width}, {QStringLiteral("height"), o.height}});
    if (!window) qFatal("workspace did not load");
    quickWindow = qobject_cast<QQuickWindow *>(window.get());
    item = qmltest::find<QQuickItem>(window.get(), QStringLiteral("workspaceUnderTest"));
    ws = qmltest::find<ChatWorkspaceState>(window.get(), QStringLiteral("chatWorkspaceState"));
    scroll = ws->messageList();
    item->setProperty("messageProvider", QVariant::fromValue(w.messages.get()));
    item->setProperty("dmLineProvider", QVariant::fromValue(&dm()));
    item->setProperty("authProvider", QVariant::fromValue(&auth()));
    item->setProperty("accountProvider", QVariant::fromValue(accounts));
    if (!QTest::qWaitForWindowExposed(quickWindow)) qFatal("window not exposed");
    if (o.bindAccount) bind(account, o.conversations > 0);
  }
  ~Workspace() {
    window.reset();
    Translations::current().use(QString::fromLatin1(Translations::kChinese));
  }

  AuthProvider &auth() { return w.runtime->service<AuthProvider>(); }
  ZazIzoVIProvider &dm() { return w.runtime->service<ZazIzoVIProvider>(); }
  MessageProvider &mp() { return *w.messages; }
  ToastHelper &toasts() { return ToastHelper::of(*w.runtime); }

  // The operator's stored profile with these permissions denied, restored as at start.
  void setPermissions(const QStringList &denied) {
    devbackend::DemoOperator *agent = w.demo.operatorById(10001);
    QVERIFY(agent);
    for (auto &flag : agent->permissions) flag.second = !denied.contains(flag.first);
    const std::string profile = boost::json::serialize(agent->toJson());
    QVERIFY(settled(run(w.prefs().setString(AuthProvider::kUserInfoKey, QString::fromStdString(profile)))));
    QVERIFY(settled(run(w.runtime->service<TokenStore>().write(QStringLiteral("tok-chat-store")))));
    QVERIFY(settled(run(auth().init(nullptr))));
    QVERIFY(auth().isSignedIn());
  }

  // Shows `accountId` and waits until its conversations are listed.
  void bind(const QString &accountId, bool expectConversations = true) {
    item->setProperty("accountId", accountId);
    QVERIFY(w.until([&] { return ws->boundAccountId() == accountId && !mp().isLoading(); }, 20'000));
    if (expectConversations) {
      QVERIFY(w.until([&] {
        mp().conversationModel()->flush();
        return mp().conversationModel()->count() > 0;
      }, 20'000));
    }
    flush();
  }

  // The window's language switched at run time ("en" or "zh-CN"), as the settings do it:
  // through its locale holder, which switches the translators and announces the change.
  void speak(const QString &code) {
    QVERIFY(settled(run(w.runtime->service<AppLocaleProvider>().setLocaleByCode(code, false))));
    flush();
  }

  // Applies the models' pending batches and lets the window render.
  void flush() {
    clock.advance(16);
    QCoreApplication::processEvents();
    QTest::qWait(30);
  }

  QObject *find(const QString &name) const { return qmltest::find(window.get(), name); }
  QQuickItem *quick(const QString &name) const { return qmltest::find<QQuickItem>(window.get(), name); }
  QString text(const QString &name) const { return qmltest::textOf(window.get(), name); }
  bool shown(const QString &name) const {
    QQuickItem *i = quick(name);
    return i && i->isVisible();
  }
  QQuickItem *list() const { return quick(QStringLiteral("chatMessageList")); }
  // The open conversation's composer.
  MessageComposerState *composer() const {
    QQuickItem *input = quick(QStringLiteral("chatComposer"));
    return input ? input->property("composerState").value<MessageComposerState *>() : nullptr;
  }

  // The conversation list pane's row of a conversation (rows exist while they are in view).
  QQuickItem *conversationRow(const QString &conversationId) const {
    auto *list = quick(QStringLiteral("conversationList"));
    auto *content = list ? list->property("contentItem").value<QQuickItem *>() : nullptr;
    if (!content) return nullptr;
    for (QQuickItem *row : content->childItems())
      if (row->objectName() == QLatin1String("conversationTile") &&
          row->property("conversationId").toString() == conversationId)
        return row;
    return nullptr;
  }
  // Opens a conversation by clicking its row in the list.
  bool clickConversation(const QString &conversationId) {
    QQuickItem *row = conversationRow(conversationId);
    if (!row) return false;
    QTest::mouseClick(quickWindow, Qt::LeftButton, Qt::NoModifier, qmltest::centreInScene(row));
    return true;
  }
  // Waits until the open conversation's list shows its messages and stands at its end (to
  // the pixel: rows of fractional heights leave the list's own atYEnd a hair off). Generous:
  // on a loaded machine the history, the first frames and the settle window take their time.
  // A list that never got there says where it stands, so that a failure on a loaded machine
  // tells which of these it was.
  bool openedAtEnd() {
    const bool done = w.until([&] {
      flush();
      QQuickItem *l = list();
      return l && l->isVisible() && !scroll->viewportLocked() && l->property("count").toInt() > 0 &&
             (l->property("atYEnd").toBool() || std::abs(distanceFromEnd()) <= 1.0);
    }, 20'000);
    if (!done) {
      QQuickItem *l = list();
      if (!l) {
        qWarning("the message list is not there");
      } else {
        qWarning("the message list did not stand at its end: visible %d, locked %d, near its end %d, count %d "
                 "(the model's %d), atYEnd %d, %.2f px from its end (contentY %.2f, originY %.2f, "
                 "contentHeight %.2f, height %.2f), moving %d",
                 l->isVisible(), scroll->viewportLocked(), scroll->nearBottom(), l->property("count").toInt(),
                 mp().messageModel()->count(), l->property("atYEnd").toBool(), distanceFromEnd(),
                 l->property("contentY").toDouble(), l->property("originY").toDouble(),
                 l->property("contentHeight").toDouble(), l->height(), l->property("moving").toBool());
      }
    }
    return done;
  }
  // The distance of the list from its end, in pixels.
  double distanceFromEnd() const {
    QQuickItem *l = list();
    const double originY = l->property("originY").toDouble();
    const double end = std::max(originY, originY + l->property("contentHeight").toDouble() - l->height());
    return end - l->property("contentY").toDouble();
  }
  // Drags the list by about `dy` pixels (positive: towards older rows) as the operator does
  // with the mouse, holding still before letting go so that nothing flicks on.
  void scrollBy(double dy) {
    QQuickItem *l = list();
    QPoint p = l->mapToScene(QPointF(l->width() / 2, dy > 0 ? 40 : l->height() - 40)).toPoint();
    QTest::mousePress(quickWindow, Qt::LeftButton, Qt::NoModifier, p);
    const int steps = std::max(4, int(std::abs(dy) / 20));
    // The first moves pass the drag threshold.
    const int threshold = dy > 0 ? 30 : -30;
    for (int i = 0; i <= steps; ++i) {
      QTest::mouseMove(quickWindow, p + QPoint(0, threshold + int(dy * i / steps)), 5);
    }
    QTest::qWait(200);
    QTest::mouseRelease(quickWindow, Qt::LeftButton, Qt::NoModifier, p + QPoint(0, threshold + int(dy)), 5);
    QMetaObject::invokeMethod(l, "cancelFlick");
    QTRY_VERIFY(!l->property("moving").toBool());
    flush();
  }
  // One event of a touchpad gesture over the middle of `l`: `dy` pixels (positive: towards
  // older rows) in the gesture's `phase`. Qt Quick's list measures a touchpad's speed by the
  // wall clock between the gesture's events, whatever their time stamps say, and does not
  // move for steps that come too close together: events a fast machine sends back to back
  // moved nothing where a slow one's moved the list. So the steps of a gesture are a frame
  // (16 ms) of real time apart, as a touchpad's are.
  QElapsedTimer touchpadClock;
  void touchpadStep(QQuickItem *l, int dy, Qt::ScrollPhase phase) {
    const QPointF middle(l->width() / 2, l->height() / 2);
    QWheelEvent wheel(l->mapToScene(middle), l->mapToGlobal(middle), QPoint(0, dy), QPoint(0, dy), Qt::NoButton,
                      Qt::NoModifier, phase, false);
    constexpr qint64 kTouchpadStepMs = 16;
    if (touchpadClock.isValid() && touchpadClock.elapsed() < kTouchpadStepMs)
      QThread::msleep(quint64(kTouchpadStepMs - touchpadClock.elapsed()));
    touchpadClock.start();
    QCoreApplication::sendEvent(quickWindow, &wheel);
  }
  // Scrolls the list as a touchpad does: pixel steps in one gesture, which move the list
  // without a drag or a flick (dy > 0 scrolls towards older rows).
  void touchpadScrollBy(double dy) {
    QQuickItem *l = list();
    touchpadStep(l, 0, Qt::ScrollBegin);
    const int steps = std::max(1, int(std::abs(dy) / 30));
    for (int i = 0; i < steps; ++i) {
      touchpadStep(l, int(dy / steps), Qt::ScrollUpdate);
      QTest::qWait(16);
    }
    touchpadStep(l, 0, Qt::ScrollEnd);
    QTRY_VERIFY(!l->property("moving").toBool());
    flush();
  }
};

}  // namespace workspacetest
