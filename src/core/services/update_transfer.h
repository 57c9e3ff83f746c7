#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSslCertificate>
#include <QUrl>
#include <functional>
#include <memory>

class Clock;
class QIODevice;
class QNetworkAccessManager;
class QNetworkReply;
class Timer;

// One HTTPS GET of the update flow (version.json or an installer package), under the
// limits the caller sets, timed on the window clock:
// - only https: the address and every redirect must stay on https (at most 5 redirects);
//   certificates are checked against the system's authorities plus the injected ones, and
//   a certificate error is never ignored;
// - the status and headers must arrive within `headersLimitMs`; no chunk for
//   `stallLimitMs` (0: no such limit); the whole transfer within `totalLimitMs`;
// - at most `maxBytes`, announced (checked before the sink is opened) and received.
// The body goes chunk by chunk to the sink the caller opens on `opened` (a file) or, without
// one, into body(). `finished` comes once, with the outcome.
class UpdateTransfer : public QObject {
  Q_OBJECT
 public:
  enum class Outcome { pending, ok, notHttps, badStatus, tooLarge, headersTimedOut, stalled, totalTimedOut, network, sinkFailed };

  struct Limits {
    int headersLimitMs = 30000;
    int stallLimitMs = 0;
    int totalLimitMs = 600000;
    qint64 maxBytes = 0;
  };

  UpdateTransfer(QNetworkAccessManager &network, Clock &clock, Limits limits, QObject *parent = nullptr);
  ~UpdateTransfer() override;

  // Starts the GET; `finished` never comes synchronously from here.
  void start(const QUrl &url, const QList<QSslCertificate> &extraAuthorities, const QList<QPair<QByteArray, QByteArray>> &headers = {});
  // Sink for the body, asked for once the status is 200 and the announced size fits: the
  // caller opens its file and returns it (nullptr: the transfer fails with sinkFailed).
  void setSinkFactory(std::function<QIODevice *()> factory) { _sinkFactory = std::move(factory); }
  // Told after every written chunk: bytes received so far and the announced total (0: none).
  void setProgressHandler(std::function<void(qint64 received, qint64 total)> handler) { _onProgress = std::move(handler); }

  Outcome outcome() const { return _outcome; }
  bool isFinished() const { return _outcome != Outcome::pending; }
  int status() const { return _status; }
  QString errorText() const { return _errorText; }
  const QByteArray &body() const { return _body; }
  qint64 received() const { return _received; }

 signals:
  void finished();

 private:
  void onMetaData();
  void onReadyRead();
  void onReplyFinished();
  void fail(Outcome outcome, const QString &text = {});
  void settle(Outcome outcome);

  QNetworkAccessManager &_network;
  Clock &_clock;
  Limits _limits;
  QPointer<QNetworkReply> _reply;
  std::unique_ptr<Timer> _headersTimer;
  std::unique_ptr<Timer> _stallTimer;
  std::unique_ptr<Timer> _totalTimer;
  std::function<QIODevice *()> _sinkFactory;
  std::function<void(qint64, qint64)> _onProgress;
  QIODevice *_sink = nullptr;
  bool _headersSeen = false;
  Outcome _outcome = Outcome::pending;
  int _status = 0;
  qint64 _total = 0;
  qint64 _received = 0;
  QString _errorText;
  QByteArray _body;
};
