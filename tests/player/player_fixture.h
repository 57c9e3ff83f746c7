#pragma once

// The player window's suites: a player-window runtime on the test clock against the
// in-process stand-in, a fake video player that reports what the test sets, and a fake
// window that records the window steps (and refuses the ones a test names).
#include <QSet>
#include <QTest>

#include "../api/api_test_util.h"
#include "core/utils/app_exception.h"
#include "features/player/player_session.h"
#include "features/player/player_window.h"
#include "features/player/video_player.h"

namespace playertest {

class FakeVideoPlayer final : public VideoPlayer {
 public:
  QUrl source;
  State s;
  // Stays -1 until setVolume is called, so an untouched volume can be told from one set to 0.
  double volume = -1;
  QList<qint64> seeks;
  int plays = 0;
  QObject *output = nullptr;

  // Only the address is kept: no signal goes out and the state from an earlier source stays, so a
  // test sets the new state itself.
  void open(const QUrl &url) override { source = url; }
  void play() override {
    ++plays;
    s.playing = true;
    emit changed();
  }
  void pause() override {
    s.playing = false;
    emit changed();
  }
  // The position is taken as given, without clamping to the duration, so seeks shows exactly what
  // was asked for.
  void seek(qint64 ms) override {
    seeks << ms;
    s.positionMs = ms;
    emit changed();
  }
  void setVolume(double v) override { volume = v; }
  void setVideoOutput(QObject *o) override { output = o; }
  State state() const override { return s; }

  // Opening a source does not make this player ready; a test calls this when the video is to count
  // as loaded, by default with a length of one minute.
  void initialise(qint64 durationMs = 60'000) {
    s.initialised = true;
    s.durationMs = durationMs;
    emit changed();
  }
  // For a test that has edited s directly: nobody hears of the edit until this is called.
  void report() { emit changed(); }
};

class FakeWindow final : public PlayerWindowPort {
 public:
  QSizeF currentSize{380, 700};
  QPointF at{100, 100};
  QSizeF minimum{320, 420}, maximum{1200, 900};
  bool onTop = false, minimised = false, closed = false, full = false;
  bool refuseFullScreen = false;
  QSet<QString> failing;  // names of the steps that throw
  QStringList steps;

  // The name is recorded before the throw, and callers change their fields only after this
  // returns. With "geometry" in failing, setGeometry adds "geometry" to steps and throws, and the
  // position stays at 100, 100.
  void step(const QString &name) {
    steps << name;
    if (failing.contains(name)) throw AppException(QStringLiteral("refused"));
  }
  QSizeF size() const override { return currentSize; }
  QPointF position() const override { return at; }
  void setGeometry(const QPointF &p, const QSizeF &s) override {
    step(QStringLiteral("geometry"));
    at = p;
    currentSize = s;
  }
  void setMinimumSize(const QSizeF &s) override {
    step(QStringLiteral("minimum"));
    minimum = s;
  }
  void setMaximumSize(const QSizeF &s) override {
    step(QStringLiteral("maximum"));
    maximum = s;
  }
  void setOnTop(bool v) override {
    step(QStringLiteral("onTop"));
    onTop = v;
  }
  void minimize() override {
    step(QStringLiteral("minimize"));
    minimised = true;
  }
  void raise() override { step(QStringLiteral("raise")); }
  void close() override {
    step(QStringLiteral("close"));
    closed = true;
  }
  // Fails in two ways: a throw when the step is in failing, or a plain false with
  // refuseFullScreen. Both leave full as it was.
  bool enterFullScreen() override {
    step(QStringLiteral("enterFullScreen"));
    if (refuseFullScreen) return false;
    full = true;
    return true;
  }
  void exitFullScreen() override {
    step(QStringLiteral("exitFullScreen"));
    full = false;
  }
  bool isFullScreen() const override { return full; }
};

inline AppWindowScope playerScope(const QVariantMap &payload) {
  AppWindowScope scope;
  scope.windowId = QStringLiteral("player-test");
  scope.role = WindowRuntimeRole::player;
  scope.storageNamespace = QStringLiteral("player_test");
  scope.sourceWindowId = QStringLiteral("primary");
  scope.player = payload;
  return scope;
}

// A player window against the stand-in with a fake player factory and a fake window.
struct PlayerWindow {
  apitest::DemoBackend backend;
  // The runtime is built with this clock's address. Members are destroyed in reverse order, so the
  // clock has to stay declared above the runtime to outlive it.
  TestClock clock;
  WindowRuntime runtime;
  std::shared_ptr<FakeWindow> window = std::make_shared<FakeWindow>();
  // The factory's caller owns the players. A destroyed one leaves a null entry here, so the size
  // still tells how many were made.
  QList<QPointer<FakeVideoPlayer>> players;

  explicit PlayerWindow(const QVariantMap &payload = {}) : runtime(playerScope(payload), &clock) {
    runtime.provide<AppConfig>(AppConfig::forOrigin(backend.server.origin()));
    runtime.provide<AuthTokenSource>(std::make_unique<InMemoryAuthTokenSource>());
    runtime.service<PlayerSession>().setWindowPort(window);
    // The factory captures this, so the fixture must stay at one address while the runtime can
    // still ask for players.
    runtime.service<VideoPlayback>().setPlayerFactory([this] {
      auto player = std::make_unique<FakeVideoPlayer>();
      players << player.get();
      return player;
    });
  }
  devbackend::Server &server() { return backend.server; }
  QString account() { return QString::number(backend.demo.accounts().first().id); }
  QVariantMap payload(const QString &video = QStringLiteral("v1"), const QString &token = QStringLiteral("tok")) {
    QVariantMap p{{QStringLiteral("account_id"), account()}, {QStringLiteral("video_id"), video},
                  {QStringLiteral("title"), QStringLiteral("opener title")},
                  {QStringLiteral("theme_mode"), QStringLiteral("dark")}, {QStringLiteral("locale"), QStringLiteral("zh")}};
    // An empty token leaves the key out of the payload altogether, instead of passing an empty
    // value.
    if (!token.isEmpty()) p.insert(QStringLiteral("token"), token);
    return p;
  }
  // Takes the path below the API root, as requestsTo does, so one string serves both to script a
  // reply and to count its requests.
  void script(const char *method, const QString &below, devbackend::Reply reply, int times = 1) {
    backend.server.script(QString::fromLatin1(method), backend.server.api(below), std::move(reply), times);
  }
  QList<devbackend::Request> requestsTo(const QString &below) const {
    return backend.server.requestsTo(backend.server.api(below));
  }
};

inline devbackend::Reply jsonReply(int status, const QByteArray &body) {
  return devbackend::Reply::raw(status, body, "application/json");
}

}  // namespace playertest
