#pragma once

// A signed-in window on the in-process stand-in with a quick-replies panel state: the demo
// operator's profile (with the permissions a test denies) restored in the session holder,
// the chat core made, and the panel's state bound to them. The stand-in starts with four
// templates: 问候, 稍等, 感谢 (通用) and 物流 (售后), sort orders 1 to 4.
#include <QTest>
#include <memory>

#include "../chat_store/chat_store_fixture.h"
#include "core/providers/auth_provider.h"
#include "core/services/api_service.h"
#include "core/services/scoped_prefs.h"
#include "core/services/token_store.h"
#include "core/utils/toast_helper.h"
#include "features/home/quick_replies/quick_reply_panel_state.h"

namespace quickreplytest {

using chatstore::run;
using chatstore::settled;
namespace bj = boost::json;

inline const QString kPath = QStringLiteral("/cs-workstation/quick-replies");

// Restores the demo operator with `denied` permissions switched off.
inline void signIn(chatstore::Window &w, const QStringList &denied) {
  devbackend::DemoOperator *agent = w.demo.operatorById(10001);
  QVERIFY(agent);
  for (auto &flag : agent->permissions) flag.second = !denied.contains(flag.first);
  const std::string profile = bj::serialize(agent->toJson());
  QVERIFY(settled(run(w.prefs().setString(AuthProvider::kUserInfoKey, QString::fromStdString(profile)))));
  QVERIFY(settled(run(w.runtime->service<TokenStore>().write(QStringLiteral("tok-chat-store")))));
  QVERIFY(settled(run(w.runtime->service<AuthProvider>().init(nullptr))));
  QVERIFY(w.runtime->service<AuthProvider>().isSignedIn());
  // The panel refreshes the profile when it opens; the fixture's token is not one the
  // stand-in issued, so the profile is answered as it stands.
  w.server.script(QStringLiteral("GET"), w.api(QStringLiteral("/cs-workstation/profile")),
                  devbackend::Reply::envelope(agent->toJson(), QStringLiteral("success"), QStringLiteral("ok")));
}

struct Panel {
  TestClock clock;
  chatstore::Window w;
  std::unique_ptr<QuickReplyPanelState> st;

  explicit Panel(const QStringList &denied = {}) : w(clock, 1, 2, true, 2) {
    signIn(w, denied);
    st = std::make_unique<QuickReplyPanelState>();
    st->setRuntime(w.runtime.get());
    st->setAuthProvider(&w.runtime->service<AuthProvider>());
    st->setMessageProvider(w.messages.get());
  }

  // Starts the panel and waits for its first load.
  bool start() {
    st->start();
    return w.until([&] { return st->hasLoaded() && !st->loading(); }, 20'000);
  }
  bool idle() {
    return w.until([&] { return !st->loading() && !st->saving() && !st->batchUpdating(); }, 20'000);
  }
  ToastHelper &toasts() { return ToastHelper::of(*w.runtime); }
  int gets() const { return w.server.requestsTo(w.api(kPath), QStringLiteral("GET")).size(); }
  QList<devbackend::Request> requests(const QString &method, const QString &suffix = {}) const {
    return w.server.requestsTo(w.api(kPath + suffix), method);
  }
  bj::object lastBody(const QString &method, const QString &suffix = {}) const {
    const auto r = requests(method, suffix);
    if (r.isEmpty()) return {};
    return bj::parse(QByteArray(r.last().body).toStdString()).as_object();
  }
  QList<qint64> shownIds() const {
    QList<qint64> out;
    for (const quick_replies::Item &i : st->items()->items()) out << i.id;
    return out;
  }
  const quick_replies::Item *item(qint64 id) const {
    for (const quick_replies::Item &i : st->allItems())
      if (i.id == id) return &i;
    return nullptr;
  }
};

}  // namespace quickreplytest
