#pragma once

// Pieces that the TikTok notice provider's files share (tiktok_notice_provider.cpp and
// tiktok_notice_fill_in.cpp); not for use elsewhere.
#include <QSet>
#include <QString>
#include <QStringList>
#include <coroutine>
#include <exception>
#include <memory>
#include <vector>

#include <qcoro/qcorotask.h>

#include "core/json/json.h"
#include "core/providers/tiktok_notice_provider.h"

class ApiService;

namespace tiktok_notice_parts {

// A result that any number of coroutines await; finished once. Holds a reply, a boolean
// result, a failure, or that the time limit passed first.
struct Latch {
  bool done = false;
  bool result = false;
  bool timedOut = false;
  json::object reply;
  std::exception_ptr error;
  std::vector<std::coroutine_handle<>> waiters;

  void finish() {
    if (done) return;
    done = true;
    std::vector<std::coroutine_handle<>> w;
    w.swap(waiters);
    for (std::coroutine_handle<> h : w) h.resume();
  }
  auto operator co_await() {
    struct Awaiter {
      Latch *self;
      bool await_ready() const noexcept { return self->done; }
      void await_suspend(std::coroutine_handle<> h) { self->waiters.push_back(h); }
      void await_resume() const noexcept {}
    };
    return Awaiter{this};
  }
};

// The remote pull of one account (or, for an empty id, of every account), its reply or its
// failure left in the latch.
QCoro::Task<void> pullRemote(ApiService &api, QString account, bool force, std::shared_ptr<Latch> latch);

// What a remote pull that failed or ran out of time says, for the accounts' snapshots.
QString failureText(const Latch &latch);

}  // namespace tiktok_notice_parts

// Accounts that lanes synchronise in order, each lane taking the next one as its own ends.
struct TikTokNoticeProvider::SyncQueue {
  QStringList ids;
  qsizetype next = 0;
  QSet<QString> waiting;  // in `ids`, not taken yet
  SyncOptions options;
  quint64 revision = 0;
  int lanes = 0;                     // running
  tiktok_notice_parts::Latch ended;  // when the last lane has ended
};
