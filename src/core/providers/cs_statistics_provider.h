#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QVariantMap>
#include <optional>

class WindowRuntime;

// The operator's statistics: scoped to the signed-in operator and their permission to view
// statistics; a change of scope clears what was loaded and, when viewing is allowed,
// fetches the overview at the end of the current event-loop turn.
class CSStatisticsProvider : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("CSStatisticsProvider belongs to the window root")
  Q_PROPERTY(QString scope READ scope NOTIFY changed)
  Q_PROPERTY(bool canViewStatistics READ canViewStatistics NOTIFY changed)
  Q_PROPERTY(int rangeDays READ rangeDays NOTIFY changed)
  Q_PROPERTY(bool loading READ loading NOTIFY changed)
  Q_PROPERTY(QString error READ error NOTIFY changed)

 public:
  static constexpr int kDefaultRangeDays = 7;

  explicit CSStatisticsProvider(WindowRuntime &runtime);

  void syncAuthScope(bool canViewStatistics, std::optional<qint64> operatorId, bool signedIn);
  static QString scopeFor(std::optional<qint64> operatorId, bool signedIn);

  const QString &scope() const { return _scope; }
  bool canViewStatistics() const { return _canView; }
  int rangeDays() const { return _rangeDays; }
  bool loading() const { return _loading; }
  const QString &error() const { return _error; }
  const QVariantMap &overview() const { return _overview; }
  quint64 generation() const { return _generation; }
  int overviewFetches() const { return _overviewFetches; }

  void dispose() { _disposed = true; }

 signals:
  void changed();
  // The overview of the current scope is wanted (the statistics endpoints answer it).
  void overviewRequested(quint64 generation);

 private:
  void fetchOverview(quint64 generation);

  QString _scope;
  bool _canView = false;
  int _rangeDays = kDefaultRangeDays;
  bool _loading = false;
  QString _error;
  QVariantMap _overview;
  quint64 _generation = 0;
  int _overviewFetches = 0;
  bool _disposed = false;
};
