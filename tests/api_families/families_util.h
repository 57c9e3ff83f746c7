#pragma once

// Helpers of the endpoint-family suites: a stand-in with the demo data set, a window
// pointed at it, and a one-line way to run an endpoint method to its end.
#include "../api/api_test_util.h"

namespace families {

using namespace apitest;
using devbackend::Reply;

struct Fixture {
  DemoBackend backend;
  Window window{backend.server};
  devbackend::Server &server() { return backend.server; }
  devbackend::DemoData &demo() { return backend.demo; }
  ApiService &api() { return window.api(); }
  QString path(const QString &below) const { return backend.server.api(below); }
  QList<devbackend::Request> log(const QString &below, const QString &method = {}) const {
    return backend.server.requestsTo(backend.server.api(below), method);
  }
  void script(const char *method, const QString &below, Reply reply, int times = 1) {
    backend.server.script(QString::fromLatin1(method), backend.server.api(below), std::move(reply), times);
  }
};

// Runs `task` until it ends (socket I/O with short real waits).
template <class T>
std::shared_ptr<OutcomeOf<T>> run(QCoro::Task<T> task) {
  auto out = start(std::move(task));
  waitDone(out);
  return out;
}

inline Reply jsonBody(int status, const char *body) { return Reply::raw(status, QByteArray(body), "application/json"); }

// The query of a logged request as "k=v&k=v" (decoded), in order.
inline QString queryText(const devbackend::Request &r) {
  QStringList parts;
  for (const auto &[k, v] : r.query) parts << k + QLatin1Char('=') + v;
  return parts.join(QLatin1Char('&'));
}

inline QString bodyText(const devbackend::Request &r) { return QString::fromUtf8(r.body); }

}  // namespace families
