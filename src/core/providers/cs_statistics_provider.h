#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/models/cs_statistics.h"

class ApiService;
class WindowRuntime;

// The backend's statistics overview for the window's operator.
//
// The scope is the signed-in operator ("cs_statistics_scope_<id>", empty while signed out
// or for an id below 1) and whether they may view statistics. Every change of scope or
// permission clears the overview and the error at once, raises the generation and, when
// viewing is allowed, fetches the overview at the end of the current event-loop turn; a
// new operator never sees the previous one's figures and losing the permission leaves
// nothing behind. There is no timer: afterwards only the statistics screen's refresh
// fetches again.
//
// A fetch always asks for 7 days. A reply is applied only while the holder lives and the
// generation and scope it started under still hold; a failure keeps the last good
// overview and sets the error text (cleared when the next fetch starts). Fetches do not
// wait for each other: each sends its request and the first to end clears the loading flag.
class CSStatisticsProvider : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("CSStatisticsProvider belongs to the window root")
  Q_PROPERTY(QString scope READ scope NOTIFY changed)
  Q_PROPERTY(bool canViewStatistics READ canViewStatistics NOTIFY changed)
  Q_PROPERTY(int rangeDays READ rangeDays NOTIFY changed)
  Q_PROPERTY(bool loading READ loading NOTIFY changed)
  Q_PROPERTY(bool hasOverview READ hasOverview NOTIFY changed)
  Q_PROPERTY(QString error READ error NOTIFY changed)

 public:
  static constexpr int kDefaultRangeDays = 7;

  explicit CSStatisticsProvider(WindowRuntime &runtime);

  void syncAuthScope(bool canViewStatistics, std::optional<qint64> operatorId, bool signedIn);
  static QString scopeFor(std::optional<qint64> operatorId, bool signedIn);

  // Fetches the overview of the current scope; ends when the reply is applied or dropped
  // and never fails (a failure ends in error()). Does nothing while viewing is not allowed.
  QCoro::Task<void> fetchOverview();

  const QString &scope() const { return _scope; }
  bool canViewStatistics() const { return _canView; }
  int rangeDays() const { return _rangeDays; }
  bool loading() const { return _loading; }
  bool isLoading() const { return _loading; }
  const QString &error() const { return _error; }
  bool hasError() const { return !_error.isEmpty(); }
  const std::optional<CSStatisticsOverview> &overview() const { return _overview; }
  bool hasOverview() const { return _overview.has_value(); }
  quint64 generation() const { return _generation; }
  // How many fetches have sent their request.
  int overviewFetches() const { return _overviewFetches; }

  void dispose() { _disposed = true; }

 signals:
  void changed();

 private:
  ApiService &_api;
  QString _scope;
  bool _canView = false;
  int _rangeDays = kDefaultRangeDays;
  bool _loading = false;
  QString _error;
  std::optional<CSStatisticsOverview> _overview;
  quint64 _generation = 0;
  int _overviewFetches = 0;
  bool _disposed = false;
};
