#pragma once

#include <QtQml/qqmlparserstatus.h>
#include <QtQml/qqmlregistration.h>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <memory>

#include <qcoro/qcorotask.h>

#include "features/statistics/statistics_models.h"
#include "features/statistics/statistics_rules.h"
#include "features/statistics/statistics_view_groups.h"

class AccountProvider;
class CSStatisticsProvider;
class MessageProvider;
class SettingsProvider;
class SystemMonitorSource;
class WindowRuntime;

// The statistics screen's state: the focus, the monitor window, the highlighted summary
// card and the manual refresh, and the page's figures computed in C++ from the window's
// account store, statistics overview, notice centre and resource monitor.
//
// It reads its window's holders when the QML object is complete and recomputes on their
// notices: a change of accounts, overview or notices recomputes the page once at the end of
// the event-loop turn (a few passes over the accounts and a partial sort for the priority
// list); a monitor sample recomputes the monitor card only, at once. Opening the screen loads nothing; the refresh reloads the three
// holders together and reports the first failure any of them kept, so that a refresh with
// the backend down does not pass for fresh data.
class StatisticsScreenState : public QObject, public QQmlParserStatus {
  Q_OBJECT
  QML_ELEMENT
  Q_INTERFACES(QQmlParserStatus)
  Q_PROPERTY(int focusFilter READ focusFilter NOTIFY selectionChanged FINAL)
  Q_PROPERTY(int observationWindow READ observationWindow NOTIFY selectionChanged FINAL)
  Q_PROPERTY(QString selectedSummaryKey READ selectedSummaryKey NOTIFY selectionChanged FINAL)
  Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged FINAL)
  Q_PROPERTY(bool loading READ loading NOTIFY sourcesChanged FINAL)
  Q_PROPERTY(QString errorText READ errorText NOTIFY sourcesChanged FINAL)
  Q_PROPERTY(QString snackText READ snackText NOTIFY snackChanged FINAL)
  Q_PROPERTY(int snackSerial READ snackSerial NOTIFY snackChanged FINAL)
  Q_PROPERTY(StatisticsFigures *figures READ figures CONSTANT FINAL)
  Q_PROPERTY(StatisticsMonitorView *monitor READ monitor CONSTANT FINAL)
  Q_PROPERTY(StatisticsRowModel *statusSections READ statusSections CONSTANT FINAL)
  Q_PROPERTY(StatisticsRowModel *areaRows READ areaRows CONSTANT FINAL)
  Q_PROPERTY(StatisticsRowModel *labelRows READ labelRows CONSTANT FINAL)
  Q_PROPERTY(StatisticsRowModel *sourceRows READ sourceRows CONSTANT FINAL)
  Q_PROPERTY(PriorityAccountModel *priorityAccounts READ priorityAccounts CONSTANT FINAL)
  Q_PROPERTY(StatisticsLineChart *trendChart READ trendChart CONSTANT FINAL)
  Q_PROPERTY(StatisticsLineChart *monitorChart READ monitorChart CONSTANT FINAL)
  Q_PROPERTY(StatisticsTween *ringMove READ ringMove CONSTANT FINAL)

 public:
  // The ring's box: 240 px square, hole 54, slices 66.
  static constexpr double kRingBox = 240;

  explicit StatisticsScreenState(QObject *parent = nullptr);
  ~StatisticsScreenState() override;

  void classBegin() override {}
  void componentComplete() override;
  // Binds the holders of `runtime` (componentComplete does it for the engine's window).
  void attach(WindowRuntime &runtime);

  int focusFilter() const { return int(_focus); }
  int observationWindow() const { return int(_window); }
  const QString &selectedSummaryKey() const { return _selectedSummaryKey; }
  bool refreshing() const { return _refreshing; }
  bool loading() const;
  QString errorText() const;
  const QString &snackText() const { return _snackText; }
  int snackSerial() const { return _snackSerial; }
  StatisticsFigures *figures() { return &_figures; }
  StatisticsMonitorView *monitor() { return &_monitor; }
  StatisticsRowModel *statusSections() { return &_statusSections; }
  StatisticsRowModel *areaRows() { return &_areaRows; }
  StatisticsRowModel *labelRows() { return &_labelRows; }
  StatisticsRowModel *sourceRows() { return &_sourceRows; }
  PriorityAccountModel *priorityAccounts() { return &_priority; }
  StatisticsLineChart *trendChart() { return &_trend; }
  StatisticsLineChart *monitorChart() { return &_monitorChart; }
  StatisticsTween *ringMove() { return &_ringMove; }
  // How many times the page and the monitor card were computed (for tests and benchmarks).
  int pageComputations() const { return _pageComputations; }
  int monitorComputations() const { return _monitorComputations; }

  // The toolbar's account focus: sets the focus and highlights its summary card.
  Q_INVOKABLE void setFocusFilter(int focus);
  Q_INVOKABLE void setObservationWindow(int window);
  // A summary card: highlights it and selects its focus.
  Q_INVOKABLE void selectSummaryCard(const QString &key);
  // The manual refresh (the header's button, pulling the page down); nothing while one runs.
  Q_INVOKABLE void refresh();
  // The columns of the summary section and a card's width for an available width.
  Q_INVOKABLE int summaryColumns(double width) const { return statistics_rules::summaryColumns(width); }
  Q_INVOKABLE double summaryCardWidth(double width) const { return statistics_rules::summaryCardWidth(width); }

  // Runs the refresh to its end (refresh() starts it detached).
  QCoro::Task<void> runRefresh();
  // The page and the monitor card, recomputed now.
  void recomputePage();
  void recomputeMonitor();

 signals:
  void selectionChanged();
  void refreshingChanged();
  void sourcesChanged();
  void snackChanged();
  // The priority list's "Open chat": the home screen selects the account.
  void openAccountChat(const QString &accountId);

 private:
  statistics_rules::NotificationCentreCounts centreCounts() const;
  void showSnack(const QString &text);
  // The status ring's slices for the values shown now (the move between two sets of
  // counts), with the shares of the new counts.
  void applyRing();

  QPointer<AccountProvider> _accounts;
  QPointer<CSStatisticsProvider> _stats;
  QPointer<MessageProvider> _messages;
  QPointer<SettingsProvider> _settings;
  QPointer<SystemMonitorSource> _monitorSource;
  QList<QMetaObject::Connection> _connections;

  statistics_rules::FocusFilter _focus = statistics_rules::FocusFilter::All;
  statistics_rules::ObservationWindow _window = statistics_rules::ObservationWindow::ThreeMinutes;
  QString _selectedSummaryKey = QStringLiteral("backlog");
  bool _refreshing = false;
  QString _snackText;
  int _snackSerial = 0;
  bool _pagePending = false;
  int _pageComputations = 0;
  int _monitorComputations = 0;

  StatisticsFigures _figures;
  StatisticsMonitorView _monitor;
  StatisticsRowModel _statusSections;
  StatisticsTween _ringMove;
  QList<double> _ringFrom, _ringTo, _ringShown;  // online, offline, expired, arrears, banned
  StatisticsRowModel _areaRows;
  StatisticsRowModel _labelRows;
  StatisticsRowModel _sourceRows;
  PriorityAccountModel _priority;
  StatisticsLineChart _trend;
  StatisticsLineChart _monitorChart;
};
