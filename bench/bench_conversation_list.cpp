// The conversation list pane over 1,000 conversations, rendered offscreen through the real
// facade (MessageProvider on the in-process stand-in, rows mapped from the stand-in's
// conversations):
//   - the first build of the pane (QML created, first frame drawn);
//   - scrolling the whole list top to bottom in 48 px steps, one frame per step: the
//     slowest and the mean frame, and how many rows were made for all the rows shown;
//   - 100 incoming updates, each changing one conversation's latest message and unread
//     count (a frame after each): the row signals the list got (changes and moves, not
//     resets) and the slowest frame;
//   - resident memory before the pane, after its first build and after the scroll.
// A "frame" is the time to lay out, render and read back the window (grabWindow) after the
// change, so it overstates what an on-screen frame costs.
//
// Run: bench_conversation_list [N]      (default 1000)
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <algorithm>
#include <cstdio>
#include <numeric>

#include "bench_measure.h"
#include "bench_wait.h"
#include "bench_window.h"
#include "core/models/conversation_mapping.h"
#include "core/providers/message_provider.h"
#include "core/providers/messages/conversation_store.h"
#include "qml_test_util.h"
#include "core/utils/local_time_zone.h"

int main(int argc, char **argv) {
  qputenv("QT_QUICK_BACKEND", qgetenv("QT_QUICK_BACKEND").isEmpty() ? QByteArray("software") : qgetenv("QT_QUICK_BACKEND"));
  local_time_zone::pinSystemZone();  // as the program starts
  QGuiApplication app(argc, argv);
  const int n = argc > 1 && QByteArray(argv[1]).toInt() > 0 ? QByteArray(argv[1]).toInt() : 1000;

  bench::DemoStandIn standIn(1, n, 1);
  if (!standIn.listening) return 1;
  devbackend::DemoData &demo = standIn.demo;
  devbackend::Server &server = standIn.server;

  WindowRuntime runtime(AppWindowScope::primary());
  bench::provideInMemoryWindow(runtime, server, QStringLiteral("tok-bench"));
  auto messages = std::make_unique<MessageProvider>(runtime);
  bench::wait(messages->syncAuthContext(QStringLiteral("10001")));
  MessageState &state = messages->mutableState();
  const qint64 accountNumber = demo.accounts().first().id;
  const QString account = QString::number(accountNumber);
  QList<Conversation> rows;
  rows.reserve(n);
  for (const devbackend::DemoConversation &c : demo.conversations(accountNumber))
    rows.append(conversation_mapping::mapToConversation(c.toJson(), account, messages->mappingContext()));
  ConversationStore::sortConversationsInPlace(rows);
  state.activeAccountId = account;
  state.accountConversations.insert(account, rows);
  state.conversations = rows;
  messages->notifyListeners();
  ConversationListModel *model = messages->conversationModel();
  model->flush();

  QQuickWindow window;
  window.resize(280, 760);
  window.show();
  const qint64 rssBefore = bench::residentKb();

  QElapsedTimer build;
  build.start();
  std::unique_ptr<QObject> root = qmltest::createFromText(
      runtime, "import QtQuick\nimport Ravovod\nConversationListPane { width: 280; height: 760; english: true }");
  auto *pane = qobject_cast<QQuickItem *>(root.get());
  if (!pane) return 1;
  pane->setProperty("messageProvider", QVariant::fromValue(messages.get()));
  pane->setProperty("accountId", account);
  pane->setParentItem(window.contentItem());
  window.grabWindow();
  const double firstBuildMs = double(build.nsecsElapsed()) / 1e6;
  const qint64 rssBuilt = bench::residentKb();
  auto *list = qmltest::find<QQuickItem>(pane, QStringLiteral("conversationList"));
  const int createdAfterBuild = pane->property("createdDelegates").toInt();

  // Scroll the whole list; each frame notes how many rows it had to make.
  QList<double> frames;
  QList<int> madeInFrame;
  const double contentHeight = list->property("contentHeight").toDouble();
  const double viewHeight = list->height();
  for (double y = 0; y <= contentHeight - viewHeight + 48; y += 48) {
    const int madeBefore = pane->property("createdDelegates").toInt();
    QElapsedTimer t;
    t.start();
    list->setProperty("contentY", std::min(y, std::max(0.0, list->property("contentHeight").toDouble() - viewHeight)));
    window.grabWindow();
    frames << double(t.nsecsElapsed()) / 1e6;
    madeInFrame << pane->property("createdDelegates").toInt() - madeBefore;
  }
  const double scrollWorst = *std::max_element(frames.cbegin(), frames.cend());
  QList<int> slowest(frames.size());
  std::iota(slowest.begin(), slowest.end(), 0);
  std::sort(slowest.begin(), slowest.end(), [&](int a, int b) { return frames.at(a) > frames.at(b); });
  QString slowestText;
  for (int i = 0; i < std::min<qsizetype>(5, slowest.size()); ++i)
    slowestText += QStringLiteral(" #%1 %2 ms (%3 rows made)")
                       .arg(slowest.at(i))
                       .arg(frames.at(slowest.at(i)), 0, 'f', 2)
                       .arg(madeInFrame.at(slowest.at(i)));
  double scrollSum = 0;
  for (double f : frames) scrollSum += f;
  const qint64 rssScrolled = bench::residentKb();
  const int created = pane->property("createdDelegates").toInt();
  const int shown = int(model->rowCount());

  // 100 incoming updates to rows in and out of view.
  list->setProperty("contentY", 0);
  window.grabWindow();
  QSignalSpy resets(model, &QAbstractItemModel::modelReset);
  QSignalSpy changes(model, &QAbstractItemModel::dataChanged);
  QSignalSpy moves(model, &QAbstractItemModel::rowsMoved);
  QSignalSpy inserts(model, &QAbstractItemModel::rowsInserted);
  QList<double> updateFrames;
  const qint64 now = runtime.clock().nowMs();
  for (int i = 0; i < 100; ++i) {
    const int index = (i * 37) % int(state.conversations.size());
    const Conversation &c = state.conversations.at(index);
    MessageFields f;
    f.id = QStringLiteral("bench-") + QString::number(i);
    f.type = MessageType::text;
    f.content = QStringLiteral("update %1").arg(i);
    f.timestampMs = now;
    ConversationChanges change;
    change.lastMessage = Message(f);
    change.unreadCount = c->unreadCount + 1;
    state.conversations[index] = c.copyWith(change);
    QElapsedTimer t;
    t.start();
    messages->notifyListeners();
    model->flush();
    window.grabWindow();
    updateFrames << double(t.nsecsElapsed()) / 1e6;
  }
  const double updateWorst = *std::max_element(updateFrames.cbegin(), updateFrames.cend());

  std::printf("conversations %d, window 280 x 760, backend %s\n", n, qgetenv("QT_QUICK_BACKEND").constData());
  std::printf("first build of the pane (QML + first frame): %.1f ms, %d rows made\n", firstBuildMs, createdAfterBuild);
  std::printf("scroll %d steps of 48 px over %.0f px: slowest frame %.2f ms, mean %.2f ms; rows made %d for %d rows shown (the rest reused)\n",
              int(frames.size()), contentHeight, scrollWorst, scrollSum / frames.size(), created, shown);
  std::printf("slowest scroll frames:%s\n", qPrintable(slowestText));
  std::printf("100 updates: %lld row changes, %lld moves, %lld inserts, %lld resets; slowest frame %.2f ms\n",
              static_cast<long long>(changes.count()), static_cast<long long>(moves.count()),
              static_cast<long long>(inserts.count()), static_cast<long long>(resets.count()), updateWorst);
  std::printf("resident memory: %lld KiB before, +%lld KiB after the first build, +%lld KiB after the scroll\n",
              static_cast<long long>(rssBefore), static_cast<long long>(rssBuilt - rssBefore),
              static_cast<long long>(rssScrolled - rssBefore));
  root.reset();
  messages.reset();
  server.close();
  return 0;
}
