/*
 * Loads the sessions, keeps them with their filters, and feeds the visible ones to the list model.
 * _sessions and _rows run parallel, one shared row per session at the same position, while _order
 * and _shown hold positions into both. A change to the sessions must go through reorder before
 * applyFilters; a change to the filters needs applyFilters alone. Network calls are coroutines
 * that may outlive the provider, so they check a QPointer after each wait.
 */
#include "core/providers/session_provider.h"

#include <QPointer>
#include <algorithm>

#include "core/services/api_service.h"
#include "core/services/session_service.h"
#include "core/utils/app_exception.h"
#include "core/utils/async.h"
#include "core/utils/logging.h"
#include "core/window/window_runtime.h"

namespace {

// Prefers the window's own service and otherwise creates one that the provider keeps. The
// constructor calls this while initialising _service, so _ownService must be declared ahead of it.
SessionService &serviceOf(WindowRuntime &runtime, std::unique_ptr<SessionService> &own) {
  if (SessionService *provided = runtime.find<SessionService>()) return *provided;
  own = std::make_unique<SessionService>(runtime.service<ApiService>());
  return *own;
}

}  // namespace

SessionProvider::SessionProvider(WindowRuntime &runtime) : _service(serviceOf(runtime, _ownService)) {}

SessionProvider::~SessionProvider() = default;

QList<Session> SessionProvider::filteredSessions() const {
  return session_rules::filter(_sessions, _filters, _openedSessionIds);
}

void SessionProvider::applySessions() {
  _counts = session_rules::count(_sessions);
  _rows.clear();
  _rows.reserve(_sessions.size());
  for (const Session &s : std::as_const(_sessions)) _rows.append(SessionRow(s));
  reorder();
  applyFilters();
}

void SessionProvider::reorder() {
  _order = session_rules::listOrder(_sessions);
  // Forces the next applyFilters to start from the full order and update the model, even if the
  // positions come out equal: a replaced row may sit at an unchanged position.
  _shownValid = false;
}

void SessionProvider::applyFilters() {
  ++_filterRuns;
  // When the new filters only narrow the shown ones, the rows already shown are enough to search:
  // with 40 shown out of 3000, just 40 are tested.
  const bool narrower = _shownValid && session_rules::narrows(_filters, _shownFilters);
  QList<qsizetype> positions =
      session_rules::filterPositions(_sessions, narrower ? _shown : _order, _filters, _openedSessionIds);
  // Compared by hand: QList's operator== hands an empty list's null data to memcmp.
  const bool same = _shownValid && positions.size() == _shown.size() &&
                    std::equal(positions.cbegin(), positions.cend(), _shown.cbegin());
  _shown = std::move(positions);
  _shownFilters = _filters;
  _shownValid = true;
  if (same) return;  // the model shows these very rows already
  QList<SessionRow> rows;
  rows.reserve(_shown.size());
  // Appends shared pointers, not session copies; positions {2, 0} pass on _rows[2], then _rows[0].
  for (qsizetype at : std::as_const(_shown)) rows.append(_rows.at(at));
  _model.setSharedRows(rows);
}

QCoro::Task<void> SessionProvider::fetchSessions() {
  QPointer<SessionProvider> self(this);
  _isLoading = true;
  _error.reset();
  emit changed();
  std::optional<QList<Session>> loaded;
  QString failure;
  try {
    loaded = co_await _service.getSessions();
  } catch (const AppException &e) {
    failure = e.message();
  } catch (const std::exception &e) {
    failure = displayText(exceptionText(e));
  }
  // The provider may have been destroyed during the wait. Until this check the result lives in
  // locals of the coroutine, and no member is touched.
  if (!self) co_return;
  if (loaded) {
    _sessions = std::move(*loaded);
    _error.reset();
    applySessions();
  } else {
    // A failed load leaves the earlier sessions and rows in place.
    _error = failure;
    qCWarning(lcAccounts).noquote() << "会话列表加载失败:" << failure;
  }
  _isLoading = false;
  emit changed();
}

QCoro::Task<void> SessionProvider::refreshSessions() { co_await fetchSessions(); }

QCoro::Task<void> SessionProvider::togglePin(qint64 sessionId) {
  qsizetype at = -1;
  for (qsizetype i = 0; i < _sessions.size(); ++i) {
    if (_sessions.at(i).id == sessionId) {
      at = i;
      break;
    }
  }
  // An unknown id ends here without a request or an error.
  if (at < 0) co_return;
  QPointer<SessionProvider> self(this);
  // A copy, not a reference, because the list can change during the request and the rollback needs
  // the old record.
  const Session previous = _sessions.at(at);
  const bool pinned = !previous.pinned();
  // The pin shows at once, before the backend answers. The session keeps its position in
  // _sessions; only _order moves it.
  _sessions[at] = previous.copyWith(pinned);
  _rows[at] = SessionRow(_sessions.at(at));
  reorder();
  applyFilters();
  emit changed();
  try {
    co_await _service.togglePin(sessionId, pinned);
  } catch (...) {
    if (self) {
      // Back in its place, unless a load replaced the list meanwhile.
      if (at < self->_sessions.size() && self->_sessions.at(at).id == sessionId) {
        self->_sessions[at] = previous;
        self->_rows[at] = SessionRow(previous);
        self->reorder();
        self->applyFilters();
      }
      emit self->changed();
    }
    // Passed on so that the awaiting caller learns of the failure, even when the provider is gone.
    throw;
  }
}

void SessionProvider::fetch() { runDetached(fetchSessions(), QStringLiteral("SessionProvider.fetchSessions")); }

void SessionProvider::refresh() { runDetached(refreshSessions(), QStringLiteral("SessionProvider.refreshSessions")); }

void SessionProvider::clearFilters() {
  _filters = session_rules::Filters{};
  applyFilters();
  emit changed();
}

void SessionProvider::updateSearchText(const QString &text) {
  _filters.searchText = text;
  applyFilters();
  // Emitted even if the same rows stay visible, since the filter value itself has been set.
  emit changed();
}

void SessionProvider::updateAccountTypeFilter(const QString &value) {
  _filters.accountTypeFilter = value;
  applyFilters();
  emit changed();
}

void SessionProvider::updateStatusFilter(const QString &value) {
  // An empty string means no status filter. Wrapping the value in an optional selects the other
  // overload; a bare QString would call this one again.
  updateStatusFilter(value.isEmpty() ? std::nullopt : std::optional<QString>(value));
}

void SessionProvider::updateStatusFilter(std::optional<QString> value) {
  _filters.statusFilter = std::move(value);
  applyFilters();
  emit changed();
}

void SessionProvider::updateFilterType(const QString &value) {
  _filters.filterType = value;
  applyFilters();
  emit changed();
}
