#pragma once

#include <QObject>
#include <QString>
#include <optional>

#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotask.h>

// One result that several coroutines wait for: the first caller starts the work and
// settles it, the others await it (a QCoro::Task can be awaited only once). Held by
// shared_ptr so a waiter keeps it alive after its owner forgot it.
class SharedTextResult : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

  bool isDone() const { return _done; }
  const std::optional<QString> &result() const { return _result; }

  void settle(std::optional<QString> result) {
    if (_done) return;
    _result = std::move(result);
    _done = true;
    emit settled();
  }

  // The result, once settled.
  QCoro::Task<std::optional<QString>> wait() {
    if (!_done) co_await qCoro(this, &SharedTextResult::settled);
    // Every waiter gets the same value: returned through a const reference, since the
    // promise moves from a non-const lvalue.
    const std::optional<QString> &result = _result;
    co_return result;
  }

 signals:
  void settled();

 private:
  std::optional<QString> _result;
  bool _done = false;
};
