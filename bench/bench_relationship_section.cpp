// Relationship section figures: the recent tab's sort and search over 5,000 conversations
// (the rule the section runs at every change of the account's list), and paging one member
// tab through 50 pages of 20 against the stand-in (each page: the request, the merge of all
// pages shown so far, the rows' texts and the model's growth).
//
// Run: bench_relationship_section      (prints one line per figure)
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <cstdio>

#include "core/l10n/translations.h"
#include "core/providers/app_locale_provider.h"
#include "core/providers/message_provider.h"
#include "core/window/window_runtime.h"
#include "features/home/tiktok_workspace/relationship/relationship_rules.h"
#include "features/home/tiktok_workspace/relationship/relationship_section_state.h"
#include "bench_wait.h"
#include "bench_window.h"
#include "core/utils/local_time_zone.h"

namespace {

QList<Conversation> syntheticConversations(int n) {
  QList<Conversation> list;
  list.reserve(n);
  for (int i = 0; i < n; ++i) {
    ConversationFields f;
    f.id = QStringLiteral("0:1:%1:%2").arg(1000 + i).arg(900000 + i);
    f.accountId = QStringLiteral("1");
    f.userId = QString::number(900000 + i);
    f.userName = QStringLiteral("Customer %1").arg(i);
    f.lastActiveTimeMs = 1'700'000'000'000LL + qint64((i * 7919) % n) * 1000;
    MessageFields m;
    m.content = i % 5 == 0 ? QString() : QStringLiteral("Order %1 has shipped, thanks for waiting").arg(i);
    m.type = i % 5 == 0 ? MessageType::image : MessageType::text;
    f.lastMessage = Message(m);
    f.unreadCount = i % 3;
    list.append(Conversation(f));
  }
  return list;
}

}  // namespace

int main(int argc, char **argv) {
  local_time_zone::pinSystemZone();  // as the program starts
  QGuiApplication app(argc, argv);

  // Recent tab: sort only, and sort plus a search that matches names, ids and previews.
  const QList<Conversation> conversations = syntheticConversations(5000);
  constexpr int kRuns = 50;
  QElapsedTimer t;
  t.start();
  qsizetype kept = 0;
  for (int i = 0; i < kRuns; ++i) kept += relationship_rules::recentConversations(conversations, {}).size();
  const double sortMs = double(t.nsecsElapsed()) / 1e6 / kRuns;
  t.restart();
  for (int i = 0; i < kRuns; ++i)
    kept += relationship_rules::recentConversations(conversations, QStringLiteral("shipped")).size();
  const double searchMs = double(t.nsecsElapsed()) / 1e6 / kRuns;
  t.restart();
  for (int i = 0; i < kRuns; ++i)
    kept += relationship_rules::recentConversations(conversations, QStringLiteral("image")).size();
  const double previewSearchMs = double(t.nsecsElapsed()) / 1e6 / kRuns;
  std::printf("recent tab, 5000 conversations: sort %.2f ms, sort+search (text) %.2f ms, sort+search (kind word) %.2f ms "
              "[%lld rows kept]\n",
              sortMs, searchMs, previewSearchMs, qlonglong(kept));

  // Member paging: followers of one account with 1,400 demo conversations (about 1,050
  // followers, so 50 pages of 20 all announce more).
  bench::DemoStandIn standIn(1, 1400, 1);
  if (!standIn.listening) return 1;
  WindowRuntime runtime(AppWindowScope::primary());
  bench::provideInMemoryWindow(runtime, standIn.server, QStringLiteral("tok-bench"));
  auto messages = std::make_unique<MessageProvider>(runtime);
  bench::wait(messages->syncAuthContext(QStringLiteral("10001")));
  const QString account = QString::number(standIn.demo.accounts().at(0).id);
  bench::wait(messages->loadConversations(account));

  RelationshipSectionState section;
  section.setMessageProvider(messages.get());
  section.setAccountId(account);
  section.componentComplete();
  QElapsedTimer paging;
  paging.start();
  section.selectTab(1);
  const auto until = [](auto done) {
    while (!done()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  };
  until([&] { return section.members()->count() == 20 && !section.loadingMore(); });
  for (int page = 2; page <= 50; ++page) {
    section.listScrolled(0, 0);
    until([&] { return section.loadedPageCount() == page && !section.loadingMore(); });
  }
  const double pagingMs = double(paging.nsecsElapsed()) / 1e6;
  // The rebuild alone: what one provider change costs with 50 pages shown.
  t.restart();
  constexpr int kRebuilds = 20;
  // A language switch rebuilds the rows (their texts follow the window's language).
  auto &locale = runtime.service<AppLocaleProvider>();
  for (int i = 0; i < kRebuilds; ++i) {
    Translations::current().use(QString::fromLatin1(i % 2 == 0 ? Translations::kEnglish : Translations::kChinese));
    emit locale.localeChanged();
  }
  const double rebuildMs = double(t.nsecsElapsed()) / 1e6 / kRebuilds;
  std::printf("member paging, 50 pages of 20 (%d rows): %.1f ms in all, %.2f ms per page (request included); "
              "rebuild of 1000 rows %.2f ms\n",
              section.members()->count(), pagingMs, pagingMs / 50, rebuildMs);
  messages->dispose();
  return 0;
}
