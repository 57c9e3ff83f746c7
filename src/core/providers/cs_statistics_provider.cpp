#include "core/providers/cs_statistics_provider.h"

#include <QMetaObject>
#include <QPointer>

CSStatisticsProvider::CSStatisticsProvider(WindowRuntime &) {}

QString CSStatisticsProvider::scopeFor(std::optional<qint64> operatorId, bool signedIn) {
  if (!signedIn || !operatorId || *operatorId < 1) return {};
  return QStringLiteral("cs_statistics_scope_%1").arg(*operatorId);
}

void CSStatisticsProvider::syncAuthScope(bool canViewStatistics, std::optional<qint64> operatorId, bool signedIn) {
  const QString scope = scopeFor(operatorId, signedIn);
  const bool canView = scope.isEmpty() ? false : canViewStatistics;
  if (scope == _scope && canView == _canView) return;
  _scope = scope;
  _canView = canView;
  const quint64 generation = ++_generation;
  _overview.clear();
  _error.clear();
  _loading = false;
  _rangeDays = kDefaultRangeDays;
  if (!_disposed) emit changed();
  if (!canView) return;
  QPointer<CSStatisticsProvider> self(this);
  QMetaObject::invokeMethod(
      this,
      [self, generation] {
        if (self && !self->_disposed && generation == self->_generation) self->fetchOverview(generation);
      },
      Qt::QueuedConnection);
}

void CSStatisticsProvider::fetchOverview(quint64 generation) {
  ++_overviewFetches;
  emit overviewRequested(generation);
}
