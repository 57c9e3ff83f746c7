/*
 * Asks another window for a token and waits for its reply or for a timeout, whichever comes first.
 * The window named as source is asked, or else the primary one; the reply and the timer both end
 * in the same one-time answer object, whose signal resumes the coroutine. An empty string stands
 * for no window to ask, no usable reply and no reply in time.
 */
#include "features/player/opener_token.h"

#include <QPointer>

#include <qcoro/qcorosignal.h>

#include "core/window/window_host.h"
#include "core/window/window_runtime.h"

namespace opener_token {

namespace {

// Settles once: with the answer, or with nothing when the time is up.
class Answer : public QObject {
  Q_OBJECT
 public:
  void settle(const QString &token) {
    // The flag is set before the signal goes out, so whichever of reply and timer comes second is
    // ignored.
    if (_settled) return;
    _settled = true;
    emit settled(token);
  }
 signals:
  void settled(const QString &token);

 private:
  bool _settled = false;
};

// Accepts a map with a "token" entry or a bare string; {"token": " k1 "} and " k1 " both give
// "k1". Other types, and a map without the entry, give an empty string.
QString tokenOf(const QVariant &answer) {
  if (answer.typeId() == QMetaType::QVariantMap) return answer.toMap().value(QStringLiteral("token")).toString().trimmed();
  if (answer.typeId() == QMetaType::QString) return answer.toString().trimmed();
  return {};
}

}  // namespace

QCoro::Task<QString> fetch(WindowRuntime &runtime) {
  QString target = runtime.scope().sourceWindowId.trimmed();
  if (target.isEmpty()) {
    WindowRuntime *primary = WindowHost::instance().primary();
    // The primary window has no other window to fall back on, so it gets an empty token without
    // waiting.
    if (!primary || primary == &runtime) co_return QString();
    target = primary->scope().windowId;
  }
  auto answer = std::make_shared<Answer>();
  // The coroutine owns the answer while it waits. The callbacks hold only a weak pointer, so one
  // that fires after the coroutine has finished finds null and does nothing.
  QPointer<Answer> weak(answer.get());
  WindowHost::instance().post(target, QString::fromLatin1(kMethod), {}, [weak](QVariant reply) {
    if (weak) weak->settle(tokenOf(reply));
  });
  runtime.clock().singleShot(kTimeoutMs, answer.get(), [weak] {
    if (weak) weak->settle({});
  });
  const QString token = co_await qCoro(answer.get(), &Answer::settled);
  co_return token;
}

}  // namespace opener_token

#include "opener_token.moc"
