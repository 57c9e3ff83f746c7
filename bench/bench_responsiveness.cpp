// Responsiveness of the signed-in window with many accounts, beside a bare Qt Quick window
// (bare_quick_window) measured in the same run. The workstation runs as it does for an
// operator: the real window (offscreen, software renderer), signed in through the preview
// sign-in against the stand-in (the devbackend program, in a process of its own) seeded
// with N accounts, with the sidebar, the DM line holder and the realtime channel at work.
//
// Per run: the time from process start until the accounts are listed, until the signed-in
// home screen has drawn its first frame with them, until the window has
// settled (the start of a second after the home screen is shown in which the process used
// less than 2 % of a core, when no second of the next 6 s used 10 % or more) and the CPU
// seconds used until then, the longest event-loop stall (how long an input event would have
// waited at worst, start to settle), the CPU used per second once settled (over
// `--idle-seconds`, default 5, after the quiet spell), and the resident memory then. The bare window is observed for 10 s. "demo" instead of a count runs against the
// stand-in's own demo data (the run command's: 12 accounts with 40 conversations of 60
// messages each); a count seeds that many accounts with 2 small conversations each.
// RAVOVOD_BENCH_TRACE=<ms> writes what each stall of <ms> or more was made of to stderr at
// the end of the run (bench_turns.h): the turns of the event loop it spanned, their signals,
// slots, model changes, frames and stack samples.
//
// "full" holds the full set in the window: 1,000 accounts with 10 conversations of 10 messages
// each, every list and every history fetched from the stand-in once the window has settled and
// put into the window's chat caches (see FullSet), then the window settles again and is
// measured; it prints what was held, the heap the lists and the messages took, and a
// message's wire record for comparison.
//
// "open" is the window as an operator leaves it: the 1,000 accounts of "1000", and once the
// window has settled, the first account chosen and its chat view shown with a conversation
// open (its history loaded and its rows drawn); the window then settles again and is measured.
// RAVOVOD_BENCH_OPEN_SEED=<conversations>x<messages> seeds each account with other sizes (the
// stand-in's own are 40x60). RAVOVOD_BENCH_WRAP="<tool> <arguments>" runs the window under that
// tool (a heap profiler), its limits as they are; RAVOVOD_BENCH_QUICK_EXIT=1 ends the window
// as measured, without tearing it down (what the profiler finds held is what was measured).
// RAVOVOD_BENCH_FRAME_TIMES=1 prints the time of every frame from the launch,
// RAVOVOD_BENCH_CPU_TIMELINE=1 the process's CPU in every sample (a quarter second) until the
// window is measured, and
// RAVOVOD_BENCH_CHANGES=1 what the window's items changed and made while it was idle (for
// telling where idle frames come from; the watching costs, so that run's figures are not).
//
// Memory is given twice, for the window and the bare window: resident (VmRSS, every page
// held, the files' too) and written (RssAnon of /proc/<pid>/status: the pages that are the
// process's own, which nothing but the process holds).
//
//   bench_responsiveness [--idle-seconds S] [demo | full | open | N ...]   default: 1000 10000
//   bench_responsiveness --child <launch-ns> <origin> <accounts> <limit-ms> <idle-ms> [full|open]   (internal)
#include <QApplication>
#include <QDir>
#include <QFont>
#include <QProcess>
#include <QQuickItem>
#include <QQmlContext>
#include <QStyleHints>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <deque>

#include "bench_fonts.h"
#include "bench_probe.h"
#include "bench_signed_in.h"
#include "bench_scene_changes.h"
#include "bench_turns.h"
#include "core/config/app_config.h"
#include "core/providers/account_provider.h"
#include "core/providers/tiktok_notice_provider.h"
#include "core/window/window_host.h"
#include "core/window/window_runtime.h"
#include "main/app_main.h"
#include "main/window_bootstrap.h"
#include "main/zir_ada_davov.h"
#include "core/utils/local_time_zone.h"
#include "core/models/conversation_mapping.h"
#include "core/models/message_mapping.h"
#include "core/models/message_merge.h"
#include "core/providers/message_provider.h"
#include "core/providers/messages/conversation_access.h"
#include "core/providers/messages/conversation_list_model.h"
#include "core/providers/messages/message_list_model.h"
#include "core/providers/messages/conversation_store.h"
#include "core/providers/messages/message_state.h"
#include "core/services/api_service.h"
#include "core/utils/async.h"
#include "features/home/home_screen_state.h"
#include <malloc.h>

namespace {

using namespace benchprobe;
using namespace benchsignedin;

constexpr int kSampleMs = 250;
constexpr qint64 kQuietCpuNsPerSecond = 20'000'000;  // 2 % of a core
// Settled: a quiet second that no second using 10 % of a core follows for 6 s.
constexpr qint64 kBusyCpuNsPerSecond = 100'000'000;
constexpr qint64 kQuietSpellNs = 6'000'000'000;
constexpr int kDefaultIdleMs = 5000;
constexpr int kDemoAccounts = 12;  // the stand-in's default seed
constexpr int kBareObserveMs = 10'000;
// The full set: 1,000 accounts with 10 conversations of 10 messages each.
constexpr int kFullAccounts = 1000;
constexpr int kFullConversations = 10;
constexpr int kFullMessages = 10;
// The open chat view: per account, the conversations and messages of "1000" unless
// RAVOVOD_BENCH_OPEN_SEED says otherwise.
QPair<int, int> openSeed() {
  const QList<QByteArray> parts = qgetenv("RAVOVOD_BENCH_OPEN_SEED").split('x');
  if (parts.size() == 2 && parts[0].toInt() > 0 && parts[1].toInt() > 0) return {parts[0].toInt(), parts[1].toInt()};
  return {2, 2};
}

// The full set: every account's conversation list (the first page, as a list load keeps it)
// and every conversation's history (its first page, mapped and merged as a history load
// stores it) fetched from the stand-in through the window's own API service and put into the
// window's chat caches: the account lists and the conversation records with their meta and
// messages. The operator has opened the first account first, so the records are the active
// account's table (the window keeps one table and six saved ones; the full set in one window
// is the busy case of one table holding them all).
struct FullSet {
  qint64 conversations = 0, messages = 0, recordBytes = 0;
  qint64 heapBeforeBytes = 0, heapListsBytes = 0, heapAfterBytes = 0;
  bool done = false;
};

qint64 heapInUseBytes() {
  const struct mallinfo2 m = mallinfo2();
  return qint64(m.uordblks + m.hblkhd);
}

QCoro::Task<void> fillFullSet(MessageProvider *messages, QStringList accountIds, FullSet *out) {
  MessageState &state = messages->mutableState();
  ApiService &api = messages->api();
  ChatMappingContext &context = messages->mappingContext();
  // The operator opens the first account (its list loaded, its records the active table);
  // then every other list and every history is put in beside it.
  if (!accountIds.isEmpty()) co_await messages->loadConversations(accountIds.first(), true);
  out->heapBeforeBytes = heapInUseBytes();
  QList<QPair<QString, QString>> conversations;  // account, conversation
  for (const QString &account : accountIds) {
    const json::object page = co_await api.getCSChatConversations(account, 1, ConversationStore::kMaxPageSize);
    QList<Conversation> rows;
    if (const json::array *list = json::asArray(json::find(page, "list"))) {
      for (const json::value &entry : *list) {
        const json::object *row = entry.if_object();
        if (!row || row->empty()) continue;
        auto [c, meta] = conversation_mapping::mapConversationRow(*row, account, context);
        state.records.record(conv::id(c)).keepMeta(ConversationStore::keptMetaKeys(meta));
        conversations.append({account, conv::id(c)});
        rows.append(std::move(c));
      }
    }
    ConversationStore::sortConversationsInPlace(rows);
    state.accountConversations.insert(account, rows);
  }
  out->conversations = conversations.size();
  out->heapListsBytes = heapInUseBytes();
  for (const auto &[account, id] : std::as_const(conversations)) {
    const json::object reply = co_await api.getCSChatMessages(account, id);
    QList<Message> rows;
    if (const json::array *list = json::asArray(json::find(reply, "messages"))) {
      for (const json::value &entry : *list) {
        const json::object *row = entry.if_object();
        if (!row || row->empty()) continue;
        out->recordBytes += qint64(json::serialize(*row).size());
        rows.append(message_mapping::mapToChatMessage(*row, context));
      }
    }
    out->messages += rows.size();
    state.records.setMessages(id, message_merge::dedupeAndSort(rows, messages->clock().nowMs()));
  }
  messages->notifyListeners();
  out->heapAfterBytes = heapInUseBytes();
  out->done = true;
}

// RAVOVOD_BENCH_DUMP_ANIMATIONS=1: the animations running in the idle window, and the QML
// document each comes from, on stderr (what keeps an idle window drawing frames).
void dumpRunningAnimations() {
  for (QWindow *w : QGuiApplication::topLevelWindows()) {
    auto *quick = qobject_cast<QQuickWindow *>(w);
    if (!quick) continue;
    // Through the item tree as well as the objects' children: delegates of a view are its
    // content's children as items only.
    QList<QObject *> all = quick->findChildren<QObject *>();
    QList<QQuickItem *> items{quick->contentItem()};
    for (qsizetype i = 0; i < items.size(); ++i) {
      all << items[i]->findChildren<QObject *>();
      items << items[i]->childItems();
    }
    std::sort(all.begin(), all.end());
    all.erase(std::unique(all.begin(), all.end()), all.end());
    for (QObject *o : std::as_const(all)) {
      // Animations, animators, timers, busy indicators, animated pictures: whatever runs.
      const int running = o->metaObject()->indexOfProperty("running");
      const int playing = o->metaObject()->indexOfProperty("playing");
      if (!(running >= 0 && o->property("running").toBool()) && !(playing >= 0 && o->property("playing").toBool()))
        continue;
      QStringList chain;
      for (QObject *at = o; at && chain.size() < 8; at = at->parent())
        chain << QStringLiteral("%1(%2)").arg(QString::fromLatin1(at->metaObject()->className()), at->objectName());
      const QQmlContext *context = qmlContext(o);
      std::fprintf(stderr, "running: %s  [%s]\n", qPrintable(chain.join(QStringLiteral(" < "))),
                   context ? qPrintable(context->baseUrl().toString()) : "");
    }
  }
}

// RAVOVOD_BENCH_DUMP_ANIMATIONS=1 also: the items that moved or changed their look or text
// from one idle frame to the next (animations a Behavior or a Transition runs say nothing of
// running), at most `kLines` lines on stderr.
void followChangingItems(QQuickWindow *quick) {
  struct Seen {
    QRectF rect;
    qreal opacity;
    QString text;
  };
  auto seen = std::make_shared<QHash<QQuickItem *, Seen>>();
  auto lines = std::make_shared<int>(0);
  QObject::connect(quick, &QQuickWindow::afterAnimating, quick, [quick, seen, lines] {
    constexpr int kLines = 60;
    if (*lines >= kLines) return;
    QList<QQuickItem *> items{quick->contentItem()};
    for (qsizetype i = 0; i < items.size(); ++i) items << items[i]->childItems();
    QHash<QQuickItem *, Seen> now;
    for (QQuickItem *item : std::as_const(items)) {
      const Seen s{QRectF(item->x(), item->y(), item->width(), item->height()), item->opacity(),
                   item->property("text").toString()};
      now.insert(item, s);
      const auto before = seen->constFind(item);
      if (seen->isEmpty() || before == seen->cend()) continue;
      if (before->rect == s.rect && before->opacity == s.opacity && before->text == s.text) continue;
      if (++*lines > kLines) break;
      QStringList chain;
      for (QQuickItem *at = item; at && chain.size() < 6; at = at->parentItem())
        chain << QStringLiteral("%1(%2)").arg(QString::fromLatin1(at->metaObject()->className()), at->objectName());
      const QQmlContext *context = qmlContext(item);
      QStringList kids;
      for (QQuickItem *child : item->childItems())
        kids << QStringLiteral("%1(%2)").arg(QString::fromLatin1(child->metaObject()->className()), child->objectName());
      std::fprintf(stderr, "  size %.0fx%.0f visible %d, children: %s\n", s.rect.width(), s.rect.height(),
                   int(item->isVisible()), qPrintable(kids.join(QStringLiteral(", ")).left(300)));
      std::fprintf(stderr, "changing at %lld ms: %s  y %.1f -> %.1f  opacity %.2f -> %.2f  text \"%s\" -> \"%s\"  [%s]\n",
                   qlonglong(steadyNs() / 1'000'000), qPrintable(chain.join(QStringLiteral(" < "))), before->rect.y(),
                   s.rect.y(), before->opacity, s.opacity, qPrintable(before->text.left(40)), qPrintable(s.text.left(40)),
                   context ? qPrintable(context->baseUrl().toString()) : "");
    }
    *seen = std::move(now);
  });
}

int runApp(int argc, char **argv, qint64 launchNs, const QUrl &origin, int accounts, int limitMs, int idleMs,
           bool fullSet, bool openChat) {
  local_time_zone::pinSystemZone();  // as the program starts
  bench::TracedApplication app(argc, argv);
  StallProbe probe;
  bench::TurnLog::startIfAsked(launchNs);
  if (bench::TurnLog *log = bench::TurnLog::active()) {
    const pthread_t gui = pthread_self();
    probe.traceWaits(
        log->thresholdNs(), [log](qint64 posted, qint64 served, qint64 cpu) { log->noteStall(posted, served, cpu); },
        [log, gui](qint64 waited) { log->sampleIfLong(gui, waited); });
  }
  QApplication::setOrganizationName(QStringLiteral("Ravovod"));
  QApplication::setApplicationName(QStringLiteral("RavovodChat"));
  // RAVOVOD_BENCH_NO_CARET_BLINK=1: a text field's caret stands still (what the idle frames of a
  // window with a focused field are made of).
  if (qEnvironmentVariableIsSet("RAVOVOD_BENCH_NO_CARET_BLINK")) QGuiApplication::styleHints()->setCursorFlashTime(0);
  WindowBootstrap::installGlobalErrorHandlers();
  bench::substituteThemeFontAsTheProgram();
  WindowRuntime *runtime = WindowHost::instance().createWindow(AppWindowScope::primary());
  runtime->provide<AppConfig>(AppConfig::forOrigin(origin));
  if (!runtime->service<WindowBootstrap>().start()) return 2;

  struct Sample {
    qint64 atNs, cpuNs;
  };
  std::deque<Sample> window;  // the last second of samples
  qint64 listedNs = -1;
  qint64 homeNs = -1;
  qint64 settledNs = -1;
  // The first frame drawn once the home screen stands with the accounts listed: the moment
  // the operator sees the signed-in window.
  // Frames drawn over the idle observation (counted from the confirmed settle on).
  qint64 idleFrames = 0;
  // RAVOVOD_BENCH_CHANGES=1: what the window's items change while idle (diagnosis only).
  std::vector<std::unique_ptr<bench::SceneChangeProbe>> idleChanges;
  QList<QQuickWindow *> watched;
  const auto watchWindows = [&] {
    for (QWindow *w : QGuiApplication::topLevelWindows()) {
      auto *quick = qobject_cast<QQuickWindow *>(w);
      if (!quick || watched.contains(quick)) continue;
      watched << quick;
      if (bench::TurnLog *log = bench::TurnLog::active()) log->watch(quick);
      QObject::connect(quick, &QQuickWindow::frameSwapped, &app, [&, quick] {
        ++idleFrames;
        if (qEnvironmentVariableIsSet("RAVOVOD_BENCH_FRAME_TIMES"))
          std::fprintf(stderr, "frame at %.3f s\n", double(steadyNs() - launchNs) / 1e9);
        if (homeNs >= 0 || listedNs < 0) return;
        const QQuickItem *home = findItem(quick->contentItem(), QStringLiteral("homeShell"));
        // A page being made is already there, unseen (opacity 0), until it is put on the stack.
        if (!home || !home->isVisible() || home->opacity() <= 0) return;
        homeNs = steadyNs();
        emitFigure("home_ns", homeNs - launchNs);
      });
    }
  };
  qint64 settledCpuNs = 0;
  qint64 confirmedNs = -1;
  FullSet full;
  bool filling = false;
  // The open chat view (openChat): the account chosen, then the conversation opened once its
  // list is in, then its rows drawn.
  enum class Opening { none, listing, history, done } opening = Opening::none;
  QString openedConversation;
  QTimer sampler;
  const bool cpuTimeline = qEnvironmentVariableIsSet("RAVOVOD_BENCH_CPU_TIMELINE");
  qint64 timelineCpuNs = 0;
  QObject::connect(&sampler, &QTimer::timeout, &app, [&] {
    const qint64 now = steadyNs();
    const qint64 cpu = cpuNs() - probe.ownCpuNs();
    if (cpuTimeline) {
      std::fprintf(stderr, "cpu at %.2f s: %.1f ms\n", double(now - launchNs) / 1e9,
                   double(cpu - timelineCpuNs) / 1e6);
      timelineCpuNs = cpu;
    }
    if (homeNs < 0) watchWindows();
    if (opening == Opening::listing || opening == Opening::history) {
      ZirAdaDAVov *root = ZirAdaDAVov::of(*runtime);
      auto *messages = qobject_cast<MessageProvider *>(root->existing(ZirAdaDAVov::Message));
      if (!messages) return;
      if (opening == Opening::listing) {
        if (messages->conversationModel()->rowCount() == 0) return;
        // The store opens a conversation of the list by itself where it keeps a selection;
        // the operator's click otherwise.
        openedConversation = messages->selectedConversationId();
        if (openedConversation.isEmpty()) {
          ConversationListModel *list = messages->conversationModel();
          openedConversation = list->data(list->index(0), ConversationListModel::ConversationIdRole).toString();
          messages->openListConversation(openedConversation);
        }
        opening = Opening::history;
        return;
      }
      if (messages->mutableState().messages(openedConversation).isEmpty() ||
          messages->messageModel()->rowCount() == 0)
        return;
      emitFigure("open_messages", messages->messageModel()->rowCount());
      opening = Opening::done;
      settledNs = confirmedNs = -1;
      window.clear();
      return;
    }
    if (confirmedNs >= 0 && openChat && opening == Opening::none) {
      emitFigure("rss_before_open_kb", residentKb());
      emitFigure("anon_before_open_kb", writtenKb());
      QQuickWindow *quick = runtime->service<WindowBootstrap>().window();
      auto *state = quick ? quick->findChild<HomeScreenState *>(QStringLiteral("homeScreenState")) : nullptr;
      ZirAdaDAVov *root = ZirAdaDAVov::of(*runtime);
      auto *store = qobject_cast<AccountProvider *>(root->existing(ZirAdaDAVov::Account));
      if (!state || !store || store->storeAccounts().isEmpty()) {
        QCoreApplication::exit(3);
        return;
      }
      state->selectAccount(store->storeAccounts().first().id);
      state->navigateTo(QStringLiteral("tiktok"));
      opening = Opening::listing;
      return;
    }
    if (filling) {
      if (!full.done) return;
      // Filled: the window settles again with the full set held, then is measured.
      filling = false;
      fullSet = false;
      emitFigure("full_conversations", full.conversations);
      emitFigure("full_messages", full.messages);
      emitFigure("full_record_bytes", full.recordBytes);
      emitFigure("full_heap_lists_bytes", full.heapListsBytes - full.heapBeforeBytes);
      emitFigure("full_heap_messages_bytes", full.heapAfterBytes - full.heapListsBytes);
      settledNs = confirmedNs = -1;
      window.clear();
      return;
    }
    if (confirmedNs >= 0 && fullSet) {
      emitFigure("rss_before_full_kb", residentKb());
      emitFigure("anon_before_full_kb", writtenKb());
      ZirAdaDAVov *root = ZirAdaDAVov::of(*runtime);
      auto *store = qobject_cast<AccountProvider *>(root->existing(ZirAdaDAVov::Account));
      auto *messages = qobject_cast<MessageProvider *>(root->existing(ZirAdaDAVov::Message));
      if (!store || !messages) {
        QCoreApplication::exit(3);
        return;
      }
      QStringList ids;
      for (const Account &a : store->storeAccounts()) ids.append(a.id);
      filling = true;
      runDetached(fillFullSet(messages, ids, &full), QStringLiteral("bench.fullSet"));
      return;
    }
    if (confirmedNs >= 0) {
      if (now - window.front().atNs >= qint64(idleMs) * 1'000'000) {
        // Idle CPU over the observation after the quiet spell, with the probe stopped.
        const double seconds = double(now - window.front().atNs) / 1e9;
        emitFigure("idle_cpu_ns_per_s", qint64(double(cpu - window.front().cpuNs) / std::max(seconds, 1e-3)));
        emitFigure("idle_frames", idleFrames);
        if (qEnvironmentVariableIsSet("RAVOVOD_BENCH_DUMP_ANIMATIONS")) dumpRunningAnimations();
        for (const auto &changes : idleChanges) changes->print("while idle", 40);
        emitFigure("rss_kb", residentKb());
        emitFigure("anon_kb", writtenKb());
        emitFigure("tiktok_notices", runtime->service<TikTokNoticeProvider>().notices().size());
        {
          const struct mallinfo2 m = mallinfo2();
          emitFigure("heap_in_use_kb", qint64((m.uordblks + m.hblkhd) / 1024));
          emitFigure("heap_free_kb", qint64(m.fordblks / 1024));
        }
        if (full.done) {
          // What the caches still hold when measured (the fill's count is what was put in).
          ZirAdaDAVov *root = ZirAdaDAVov::of(*runtime);
          qint64 held = 0, lists = 0;
          if (auto *messages = qobject_cast<MessageProvider *>(root->existing(ZirAdaDAVov::Message))) {
            for (const ConversationRecord &r : messages->mutableState().records.all())
              held += r.messages ? r.messages->size() : 0;
            for (const QList<Conversation> &l : messages->mutableState().accountConversations) lists += l.size();
          }
          emitFigure("full_held_messages", held);
          emitFigure("full_held_conversations", lists);
        }
        if (qEnvironmentVariableIsSet("RAVOVOD_BENCH_DUMP_ANIMATIONS")) {
          sampler.stop();
          QTimer::singleShot(300, &app, [] { QCoreApplication::quit(); });
        } else {
          QCoreApplication::quit();
        }
      }
      return;
    }
    if (now - launchNs > qint64(limitMs) * 1'000'000) {
      emitFigure("listed_ns", listedNs < 0 ? -1 : listedNs - launchNs);
      if (homeNs < 0) emitFigure("home_ns", -1);
      emitFigure("settled_ns", -1);
      emitFigure("cpu_until_settled_ns", cpu);
      emitFigure("longest_stall_ns", probe.longestNs());
      emitFigure("longest_stall_cpu_ns", probe.longestCpuNs());
      emitFigure("rss_kb", residentKb());
      emitFigure("anon_kb", writtenKb());
      QCoreApplication::quit();
      return;
    }
    if (listedNs < 0) {
      ZirAdaDAVov *root = ZirAdaDAVov::of(*runtime);
      auto *store = root ? qobject_cast<AccountProvider *>(root->existing(ZirAdaDAVov::Account)) : nullptr;
      // The count only: accounts() is the list in display order, which the store makes off
      // the window's thread for a large list; asked for before that is done, it would be
      // made here, on the window's thread, inside the measured run.
      if (!store || store->accountCount() == 0 || store->accountCount() < accounts) return;
      listedNs = now;
      emitFigure("listed_ns", listedNs - launchNs);
    }
    window.push_back({now, cpu});
    while (window.size() > 1 && now - window.front().atNs > 1'000'000'000) window.pop_front();
    const Sample &first = window.front();
    const bool fullSecond = now - first.atNs >= 1'000'000'000 - kSampleMs * 500'000;
    const bool quiet = fullSecond && cpu - first.cpuNs < kQuietCpuNsPerSecond;
    if (homeNs < 0 || !fullSecond) return;
    if (settledNs < 0) {
      // A quiet second is only a candidate: work that starts later (a deferred sync, a
      // timer) would make it a false one.
      if (quiet) {
        settledNs = first.atNs;
        settledCpuNs = first.cpuNs;
      }
      return;
    }
    if (!quiet && cpu - first.cpuNs >= kBusyCpuNsPerSecond) {
      settledNs = -1;
      return;
    }
    if (now - settledNs < kQuietSpellNs) return;
    confirmedNs = now;
    if (fullSet) return;  // the first settling: the set is filled next
    if (openChat && opening != Opening::done) return;  // the first settling: the chat view is opened next
    probe.stop();  // its wake-ups are not the window's idle CPU
    emitFigure("settled_ns", settledNs - launchNs);
    emitFigure("cpu_until_settled_ns", settledCpuNs);
    emitFigure("longest_stall_ns", probe.longestNs());
    emitFigure("longest_stall_cpu_ns", probe.longestCpuNs());
    window.clear();
    window.push_back({now, cpu});
    idleFrames = 0;
    if (qEnvironmentVariableIsSet("RAVOVOD_BENCH_CHANGES"))
      for (QQuickWindow *quick : std::as_const(watched)) {
        idleChanges.push_back(std::make_unique<bench::SceneChangeProbe>(quick));
        idleChanges.back()->start();
      }
    if (qEnvironmentVariableIsSet("RAVOVOD_BENCH_DUMP_ANIMATIONS"))
      for (QQuickWindow *quick : std::as_const(watched)) followChangingItems(quick);
  });
  sampler.start(kSampleMs);
  // Stalls count once the event loop runs: what comes before it is the first frame's time.
  QTimer::singleShot(0, &app, [&] {
    probe.restart();
    watchWindows();
  });
  const int code = app.exec();
  if (bench::TurnLog *log = bench::TurnLog::active()) log->write();
  // RAVOVOD_BENCH_QUICK_EXIT: ends the process as measured, nothing torn down, so that what a
  // heap profiler finds still held at the end is what the measured window held.
  if (qEnvironmentVariableIsSet("RAVOVOD_BENCH_QUICK_EXIT")) {
    std::fflush(stdout);
    std::_Exit(code);
  }
  shutdownWindows();
  return code;
}

struct Figures {
  bool ok = false;
  double listedS = -1, homeS = -1, settledS = -1, cpuS = -1, stallMs = -1, idleCpuMsPerS = -1, rssMb = -1, stallCpuMs = -1;
  double anonMb = -1, rssBeforeOpenMb = -1, anonBeforeOpenMb = -1, anonBeforeFullMb = -1;
  qint64 openMessages = -1, idleFrames = -1, tiktokNotices = -1;
  double heapInUseMb = -1, heapFreeMb = -1;
  // The full set (see FullSet): what was held, its record bytes and the heap it took.
  double rssBeforeFullMb = -1;
  qint64 fullConversations = 0, fullMessages = 0, fullRecordBytes = 0, fullListsHeap = 0, fullMessagesHeap = 0;
  qint64 heldConversations = -1, heldMessages = -1;
};

Figures readFigures(const QByteArray &output) {
  Figures f;
  for (const QByteArray &line : output.split('\n')) {
    const auto parts = line.trimmed().split('=');
    if (parts.size() != 2) continue;
    const qint64 v = parts[1].toLongLong();
    f.ok = true;
    if (parts[0] == "listed_ns")
      f.listedS = v < 0 ? -1 : v / 1e9;
    else if (parts[0] == "home_ns" || parts[0] == "first_frame_ns")
      f.homeS = v < 0 ? -1 : v / 1e9;
    else if (parts[0] == "settled_ns")
      f.settledS = v < 0 ? -1 : v / 1e9;
    else if (parts[0] == "cpu_until_settled_ns" || parts[0] == "cpu_ns")
      f.cpuS = v / 1e9;
    else if (parts[0] == "longest_stall_ns")
      f.stallMs = v / 1e6;
    else if (parts[0] == "longest_stall_cpu_ns")
      f.stallCpuMs = v / 1e6;
    else if (parts[0] == "idle_cpu_ns_per_s")
      f.idleCpuMsPerS = v / 1e6;
    else if (parts[0] == "rss_kb")
      f.rssMb = v / 1024.0;
    else if (parts[0] == "rss_before_full_kb")
      f.rssBeforeFullMb = v / 1024.0;
    else if (parts[0] == "anon_kb")
      f.anonMb = v / 1024.0;
    else if (parts[0] == "anon_before_full_kb")
      f.anonBeforeFullMb = v / 1024.0;
    else if (parts[0] == "rss_before_open_kb")
      f.rssBeforeOpenMb = v / 1024.0;
    else if (parts[0] == "anon_before_open_kb")
      f.anonBeforeOpenMb = v / 1024.0;
    else if (parts[0] == "open_messages")
      f.openMessages = v;
    else if (parts[0] == "idle_frames")
      f.idleFrames = v;
    else if (parts[0] == "tiktok_notices")
      f.tiktokNotices = v;
    else if (parts[0] == "heap_in_use_kb")
      f.heapInUseMb = v / 1024.0;
    else if (parts[0] == "heap_free_kb")
      f.heapFreeMb = v / 1024.0;
    else if (parts[0] == "full_conversations")
      f.fullConversations = v;
    else if (parts[0] == "full_messages")
      f.fullMessages = v;
    else if (parts[0] == "full_held_messages")
      f.heldMessages = v;
    else if (parts[0] == "full_held_conversations")
      f.heldConversations = v;
    else if (parts[0] == "full_record_bytes")
      f.fullRecordBytes = v;
    else if (parts[0] == "full_heap_lists_bytes")
      f.fullListsHeap = v;
    else if (parts[0] == "full_heap_messages_bytes")
      f.fullMessagesHeap = v;
  }
  return f;
}

Figures runBare(const QString &program) {
  return readFigures(runBareWindow(program, steadyNs(), kBareObserveMs));
}

// `accounts` 0: the stand-in's demo data.
// `fullSet`: the stand-in seeded with kFullConversations conversations of kFullMessages
// messages per account, all of them put into the window's caches once it has settled.
// `openChat`: the stand-in seeded as openSeed() says, and the chat view opened with a
// conversation once the window has settled.
Figures runWorkstation(const QString &self, const QString &standIn, int accounts, int limitMs, int idleMs,
                       bool fullSet = false, bool openChat = false) {
  QProcess backend;
  const QUrl origin = startStandIn(backend, standIn, accounts,
                                   fullSet ? kFullConversations : openChat ? openSeed().first : 2,
                                   fullSet ? kFullMessages : openChat ? openSeed().second : 2);
  if (origin.isEmpty()) return {};
  QTemporaryDir home;
  QProcess child;
  child.setProcessEnvironment(homeEnvironment(home.path()));
  // The window's own warnings and the stall traces go to this program's stderr.
  child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  QStringList args{QStringLiteral("--child"), QString::number(steadyNs()), origin.toString(),
                   QString::number(accounts > 0 ? accounts : kDemoAccounts), QString::number(limitMs),
                   QString::number(idleMs),
                   fullSet ? QStringLiteral("full") : openChat ? QStringLiteral("open") : QString()};
  // RAVOVOD_BENCH_WRAP runs the window under a tool (a heap profiler: "heaptrack -o /tmp/h").
  QStringList wrap = qEnvironmentVariable("RAVOVOD_BENCH_WRAP").split(u' ', Qt::SkipEmptyParts);
  if (!wrap.isEmpty()) {
    args.prepend(self);
    const QString tool = wrap.takeFirst();
    child.start(tool, wrap + args);
  } else {
    child.start(self, args);
  }
  Figures f;
  if (child.waitForFinished(limitMs + idleMs + 60'000))
    f = readFigures(child.readAllStandardOutput());
  else
    child.kill();
  backend.terminate();
  if (!backend.waitForFinished(10'000)) backend.kill();
  return f;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc >= 7 && QByteArray(argv[1]) == "--child")
    return runApp(argc, argv, QByteArray(argv[2]).toLongLong(), QUrl(QString::fromUtf8(argv[3])),
                  QByteArray(argv[4]).toInt(), QByteArray(argv[5]).toInt(), QByteArray(argv[6]).toInt(),
                  argc >= 8 && QByteArray(argv[7]) == "full", argc >= 8 && QByteArray(argv[7]) == "open");
  QCoreApplication app(argc, argv);
  QList<int> counts;  // 0: the demo data
  int idleMs = kDefaultIdleMs;
  for (int i = 1; i < argc; ++i) {
    const QByteArray arg(argv[i]);
    if (arg == "--idle-seconds" && i + 1 < argc)
      idleMs = std::max(1, QByteArray(argv[++i]).toInt()) * 1000;
    else if (arg == "demo")
      counts << 0;
    else if (arg == "full")
      counts << -1;
    else if (arg == "open")
      counts << -2;
    else if (const int n = arg.toInt(); n > 0)
      counts << n;
  }
  if (counts.isEmpty()) counts = {1000, 10000};
  const QDir here(QCoreApplication::applicationDirPath());
  const QString bare = here.filePath(QStringLiteral("bare_quick_window"));
  const QString standIn = here.filePath(QStringLiteral("../tools/devbackend/devbackend"));
  const QString self = QCoreApplication::applicationFilePath();

  const Figures b = runBare(bare);
  std::printf("signed-in window beside a bare Qt Quick window (platform %s, fresh processes)\n",
              qPrintable(qEnvironmentVariable("QT_QPA_PLATFORM", QStringLiteral("offscreen"))));
  std::printf("%-16s %10s %10s %10s %12s %12s %14s %14s %12s %10s %10s %10s %10s\n", "", "listed s", "home s",
              "settled s", "CPU s", "stall ms", "stall CPU ms", "idle CPU ms/s", "idle frames", "RSS MiB", "+RSS MiB",
              "anon MiB", "+anon MiB");
  std::printf("%-16s %10s %10.2f %10s %12.2f %12.1f %14s %14s %12s %10.1f %10s %10.1f %10s\n", "bare window", "-",
              b.homeS, "-", b.cpuS, b.stallMs, "-", "-", "-", b.rssMb, "-", b.anonMb, "-");
  std::printf("%-16s %10s %10s %10s %12s\n", "", "", "", "", "(first 10 s)");
  bool ok = b.ok;
  QList<Figures> fullRuns, openRuns;
  for (int n : counts) {
    const bool fullSet = n == -1;
    const bool openChat = n == -2;
    if (fullSet || openChat) n = kFullAccounts;
    const int limitMs = fullSet ? 300'000 : n >= 5000 || openChat ? 90'000 : 45'000;
    const Figures f = runWorkstation(self, standIn, n, limitMs, idleMs, fullSet, openChat);
    ok = ok && f.ok;
    if (fullSet) fullRuns << f;
    if (openChat) openRuns << f;
    const QString label = fullSet    ? QStringLiteral("full set")
                          : openChat ? QStringLiteral("chat open")
                          : n > 0    ? QStringLiteral("%1 accounts").arg(n)
                                     : QStringLiteral("demo data");
    if (!f.ok) {
      std::printf("%-16s run failed\n", qPrintable(label));
      continue;
    }
    const QString settled =
        f.settledS < 0 ? QStringLiteral(">%1").arg(limitMs / 1000) : QString::number(f.settledS, 'f', 2);
    std::printf("%-16s %10.2f %10.2f %10s %12.2f %12.1f %14.1f %14.2f %12lld %10.1f %+10.1f %10.1f %+10.1f\n",
                qPrintable(label), f.listedS, f.homeS, qPrintable(settled), f.cpuS, f.stallMs, f.stallCpuMs,
                f.idleCpuMsPerS, qlonglong(f.idleFrames), f.rssMb, f.rssMb - b.rssMb, f.anonMb, f.anonMb - b.anonMb);
    std::printf("%-16s heap in use %.1f MiB, free in the heap %.1f MiB; TikTok notices held %lld\n", "",
                f.heapInUseMb, f.heapFreeMb, qlonglong(f.tiktokNotices));
  }
  for (const Figures &f : openRuns) {
    if (!f.ok) continue;
    std::printf(
        "chat open: %lld rows in the open conversation; resident %.1f MiB (%+.1f over bare), written %.1f MiB (%+.1f); "
        "before the opening resident %+.1f, written %+.1f over bare\n",
        qlonglong(f.openMessages), f.rssMb, f.rssMb - b.rssMb, f.anonMb, f.anonMb - b.anonMb,
        f.rssBeforeOpenMb - b.rssMb, f.anonBeforeOpenMb - b.anonMb);
  }
  for (const Figures &f : fullRuns) {
    if (!f.ok || f.fullMessages <= 0) continue;
    std::printf(
        "full set put in: %lld conversations, %lld cached messages; held when measured: %lld and %lld; RSS %.1f MiB "
        "(+%.1f over bare, %.2fx the bare window), before the fill %.1f MiB (+%.1f); written %.1f MiB (%+.1f over "
        "bare, %.2fx), before the fill %+.1f\n",
        qlonglong(f.fullConversations), qlonglong(f.fullMessages), qlonglong(f.heldConversations),
        qlonglong(f.heldMessages), f.rssMb, f.rssMb - b.rssMb, f.rssMb / b.rssMb,
        f.rssBeforeFullMb, f.rssBeforeFullMb - b.rssMb, f.anonMb, f.anonMb - b.anonMb, f.anonMb / b.anonMb,
        f.anonBeforeFullMb - b.anonMb);
    std::printf(
        "  heap taken: lists %.1f MiB (%.0f B a conversation), messages %.1f MiB (%.0f B a message); a message's wire "
        "record %.0f B\n",
        f.fullListsHeap / 1048576.0, double(f.fullListsHeap) / double(std::max<qint64>(1, f.fullConversations)),
        f.fullMessagesHeap / 1048576.0, double(f.fullMessagesHeap) / double(f.fullMessages),
        double(f.fullRecordBytes) / double(f.fullMessages));
  }
  std::printf(
      "(home: the first frame of the signed-in home screen with the accounts listed, for the bare window its first "
      "frame; settled: the start of the first second after that below 2 %% of a core that no second of 10 %% or "
      "more follows within 6 s; CPU s: from process start until then, less the stall probe's own thread; stall: the longest wait of an "
      "input event until then, and the CPU time the window's thread spent during that wait (steady under load); idle CPU over %d s after those 6 s)\n",
      idleMs / 1000);
  return ok ? 0 : 1;
}
