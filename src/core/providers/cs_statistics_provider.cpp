/*
 * Keeps one operator's statistics in step with sign-in and permission: syncAuthScope resets the
 * state and queues fetchOverview, which suspends on the API call and then publishes the result.
 * Both capture the generation number before deferring work and compare it afterwards, so work
 * begun under an earlier scope ends without touching the state.
 */
#include "core/providers/cs_statistics_provider.h"

#include <QMetaObject>
#include <QPointer>

#include "core/services/api_service.h"
#include "core/utils/app_exception.h"
#include "core/utils/async.h"
#include "core/utils/logging.h"
#include "core/window/window_runtime.h"

CSStatisticsProvider::CSStatisticsProvider(WindowRuntime &runtime) : _api(runtime.service<ApiService>()) {}

QString CSStatisticsProvider::scopeFor(std::optional<qint64> operatorId, bool signedIn) {
  if (!signedIn || !operatorId || *operatorId < 1) return {};
  return QStringLiteral("cs_statistics_scope_%1").arg(*operatorId);
}

void CSStatisticsProvider::syncAuthScope(bool canViewStatistics, std::optional<qint64> operatorId, bool signedIn) {
  const QString scope = scopeFor(operatorId, signedIn);
  const bool canView = scope.isEmpty() ? false : canViewStatistics;
  // Repeating the same sign-in state neither clears the figures nor fetches again.
  if (scope == _scope && canView == _canView) return;
  _scope = scope;
  _canView = canView;
  const quint64 generation = ++_generation;
  _overview.reset();
  _error.clear();
  // A fetch made stale by the new generation returns before clearing this flag, so it must be
  // cleared here.
  _loading = false;
  _rangeDays = kDefaultRangeDays;
  if (!_disposed) emit changed();
  if (!canView) return;
  QPointer<CSStatisticsProvider> self(this);
  // If two changes arrive in one turn, raising the generation from 4 to 6, the call queued with 5
  // does nothing.
  QMetaObject::invokeMethod(
      this,
      [self, generation] {
        if (self && !self->_disposed && generation == self->_generation)
          runDetached(self->fetchOverview(), QStringLiteral("CSStatisticsProvider.fetchOverview"));
      },
      Qt::QueuedConnection);
}

QCoro::Task<void> CSStatisticsProvider::fetchOverview() {
  if (_disposed || !_canView || _scope.isEmpty()) co_return;
  QPointer<CSStatisticsProvider> self(this);
  const QString scope = _scope;
  const quint64 generation = _generation;
  // Tests self first, because the provider may be destroyed during the await.
  auto current = [&] { return self && !self->_disposed && self->_generation == generation && self->_scope == scope; };

  _rangeDays = kDefaultRangeDays;
  _loading = true;
  _error.clear();
  ++_overviewFetches;
  emit changed();

  std::optional<CSStatisticsOverview> read;
  QString failure;
  try {
    const json::object data = co_await _api.getCSStatisticsOverview(kDefaultRangeDays);
    // Parsing stays inside the try, so an exception from it also becomes error text.
    if (current()) read = CSStatisticsOverview::fromJson(data);
  } catch (const AppException &e) {
    failure = e.message();  // the ready-to-show text, as the account store keeps its own
  } catch (const std::exception &e) {
    failure = exceptionText(e);
  }
  if (!current()) co_return;
  if (read) {
    _overview = std::move(read);
    _error.clear();
  } else if (!failure.isEmpty()) {
    _error = failure;
    qCWarning(lcApi).noquote() << "统计总览加载失败:" << failure;
  }
  _loading = false;
  emit changed();
}
