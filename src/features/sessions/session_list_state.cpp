/*
 * Keeps the highlighted session and the latest snack bar for QML, and forwards loads and pin
 * changes to the window's session store. attach() must have bound the store first; without it a
 * pin action ends silently. Pin results come back through a coroutine that checks the page still
 * exists before it reports.
 */
#include "features/sessions/session_list_state.h"

#include <QMetaObject>

#include "core/providers/session_provider.h"
#include "core/utils/app_exception.h"
#include "core/utils/async.h"
#include "core/window/window_runtime.h"

SessionListState::SessionListState(QObject *parent) : QObject(parent) {}

void SessionListState::componentComplete() {
  if (WindowRuntime *rt = WindowRuntime::fromObject(this)) attach(*rt);
}

void SessionListState::attach(WindowRuntime &runtime, bool loadNow) {
  _store = &runtime.service<SessionProvider>();
  emit storeChanged();
  if (!loadNow) return;
  // The load is queued, so page and store are checked again when it runs.
  QPointer<SessionListState> self(this);
  QMetaObject::invokeMethod(
      this,
      [self] {
        if (self && self->_store) self->_store->fetch();
      },
      Qt::QueuedConnection);
}

void SessionListState::select(qint64 sessionId, const QString &displayName) {
  const QString key = QString::number(sessionId);
  // Tapping the highlighted card again emits no selection change but still shows the snack bar.
  if (key != _selectedKey) {
    _selectedKey = key;
    _selectedId = double(sessionId);
    emit selectionChanged();
  }
  showSnack(tr("点击了会话: %1").arg(displayName), false, kShortSnackMs);
}

void SessionListState::togglePinFromCard(qint64 sessionId, bool wasPinned) {
  runDetached(runTogglePin(sessionId, wasPinned, true), QStringLiteral("SessionListState.togglePin"));
}

void SessionListState::togglePinFromMenu(qint64 sessionId) {
  runDetached(runTogglePin(sessionId, false, false), QStringLiteral("SessionListState.togglePin"));
}

QCoro::Task<void> SessionListState::runTogglePin(qint64 sessionId, bool wasPinned, bool fromCard) {
  if (!_store) co_return;
  QPointer<SessionListState> self(this);
  QPointer<SessionProvider> store = _store;
  QString failure;
  // A separate flag, because a failure's message may be empty.
  bool failed = false;
  try {
    co_await store->togglePin(sessionId);
  } catch (const AppException &e) {
    failed = true;
    failure = e.message();
  } catch (const std::exception &e) {
    failed = true;
    failure = displayText(exceptionText(e));
  }
  if (!self) co_return;  // the page closed meanwhile: nothing to say
  if (failed) {
    self->showSnack(tr("操作失败: %1").arg(failure), fromCard, kStandardSnackMs);
  } else if (fromCard) {
    // wasPinned is the state before the tap, so true is confirmed as unpinned.
    self->showSnack(wasPinned ? tr("已取消顶置") : tr("已顶置"), false, kShortSnackMs);
  }
}

void SessionListState::showSnack(const QString &text, bool error, int durationMs) {
  _snackText = text;
  _snackError = error;
  _snackDurationMs = durationMs;
  // Grows with each message, so QML can tell a repeat of the same text from the one before.
  ++_snackSerial;
  emit snackChanged();
}
