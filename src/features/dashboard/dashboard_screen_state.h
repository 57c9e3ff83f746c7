#pragma once

#include <QtQml/qqmlparserstatus.h>
#include <QtQml/qqmlregistration.h>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include "features/dashboard/dashboard_models.h"
#include "features/dashboard/dashboard_rules.h"

class AccountProvider;
class WebSocketProvider;
class WindowRuntime;

// The workspace overview's state: the account focus, the screen's own refresh, and every
// figure of the page computed in C++ from the window's account store and realtime state.
//
// Made with the screen (the home screen makes a new one each time it shows the overview),
// it binds its window's holders when the QML object is complete, starts one account refresh
// without a failure toast, and recomputes the page whenever the account store or the
// realtime mirror notifies (a burst of notices once, at the end of the event-loop turn; a
// connection change at once). The refresh asks the account store to reload; the store keeps
// a failed load to itself, so the refresh reads the store's error after it ended and shows
// the failure toast when the store holds one.
class DashboardScreenState : public QObject, public QQmlParserStatus {
  Q_OBJECT
  QML_ELEMENT
  Q_INTERFACES(QQmlParserStatus)
  Q_PROPERTY(int focusFilter READ focusFilter NOTIFY focusChanged FINAL)
  Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged FINAL)
  Q_PROPERTY(bool showPlaceholder READ showPlaceholder NOTIFY figuresChanged FINAL)
  Q_PROPERTY(int allAccounts READ allAccounts NOTIFY figuresChanged FINAL)
  Q_PROPERTY(int totalAccounts READ totalAccounts NOTIFY figuresChanged FINAL)
  Q_PROPERTY(int onlineAccounts READ onlineAccounts NOTIFY figuresChanged FINAL)
  Q_PROPERTY(double pendingWorkload READ pendingWorkload NOTIFY figuresChanged FINAL)
  Q_PROPERTY(int offlineAccounts READ offlineAccounts NOTIFY figuresChanged FINAL)
  Q_PROPERTY(int expiredAccounts READ expiredAccounts NOTIFY figuresChanged FINAL)
  Q_PROPERTY(int riskAccounts READ riskAccounts NOTIFY figuresChanged FINAL)
  Q_PROPERTY(int regionTotal READ regionTotal NOTIFY figuresChanged FINAL)
  Q_PROPERTY(int fingerprintReady READ fingerprintReady NOTIFY figuresChanged FINAL)
  Q_PROPERTY(int proxyConfigured READ proxyConfigured NOTIFY figuresChanged FINAL)
  Q_PROPERTY(int aiAutoReplyEnabled READ aiAutoReplyEnabled NOTIFY figuresChanged FINAL)
  Q_PROPERTY(int attentionCount READ attentionCount NOTIFY figuresChanged FINAL)
  Q_PROPERTY(int connectionTone READ connectionTone NOTIFY connectionChanged FINAL)
  Q_PROPERTY(int connectionIcon READ connectionIcon NOTIFY connectionChanged FINAL)
  Q_PROPERTY(QString connectionTitle READ connectionTitle NOTIFY connectionChanged FINAL)
  Q_PROPERTY(QString connectionDescription READ connectionDescription NOTIFY connectionChanged FINAL)
  Q_PROPERTY(AttentionListModel *attentionRows READ attentionRows CONSTANT FINAL)
  Q_PROPERTY(RegionListModel *regionRows READ regionRows CONSTANT FINAL)

 public:
  explicit DashboardScreenState(QObject *parent = nullptr);
  ~DashboardScreenState() override;

  void classBegin() override {}
  void componentComplete() override;
  // Binds the holders of `runtime` (componentComplete does it for the engine's window) and
  // starts the first refresh (no failure toast) unless `loadNow` is false.
  void attach(WindowRuntime &runtime, bool loadNow = true);

  int focusFilter() const { return int(_focus); }
  bool refreshing() const { return _refreshing; }
  bool showPlaceholder() const;
  int allAccounts() const { return _allAccounts; }
  int totalAccounts() const { return _summary.totalAccounts; }
  int onlineAccounts() const { return _summary.onlineAccounts; }
  // Every account in focus: the account store's totals, the figure the status bar shows
  // (one source for one figure); a narrower focus sums its accounts.
  qint64 pendingWorkload() const;
  int offlineAccounts() const { return _summary.offlineAccounts; }
  int expiredAccounts() const { return _summary.expiredAccounts; }
  int riskAccounts() const { return _summary.riskAccounts; }
  int regionTotal() const { return _summary.regionTotal; }
  int fingerprintReady() const { return _summary.fingerprintReady; }
  int proxyConfigured() const { return _summary.proxyConfigured; }
  int aiAutoReplyEnabled() const { return _summary.aiAutoReplyEnabled; }
  int attentionCount() const { return _summary.queuedAccounts; }
  int connectionTone() const { return int(_connection.tone); }
  int connectionIcon() const { return int(_connection.icon); }
  QString connectionTitle() const { return QString::fromUtf8(_connection.title); }
  QString connectionDescription() const { return QString::fromUtf8(_connection.description); }
  AttentionListModel *attentionRows() { return &_attention; }
  RegionListModel *regionRows() { return &_regions; }
  const dashboard_rules::OverviewSummary &summary() const { return _summary; }
  int pageComputations() const { return _pageComputations; }

  Q_INVOKABLE void setFocusFilter(int focus);
  // The header's and quick actions' refresh and the pull gesture: with the failure toast;
  // nothing while one runs.
  Q_INVOKABLE void refresh();
  // Layout rules for QML.
  Q_INVOKABLE int metricColumns(double width) const { return dashboard_rules::metricColumns(width); }
  Q_INVOKABLE double barFraction(double value, double total) const {
    return dashboard_rules::barFraction(qint64(value), qint64(total));
  }

  QCoro::Task<void> loadData(bool showFailureToast = true);
  void recomputePage();
  void recomputeConnection();

 signals:
  void focusChanged();
  void refreshingChanged();
  void figuresChanged();
  void connectionChanged();

 private:
  QPointer<AccountProvider> _accounts;
  QPointer<WebSocketProvider> _webSocket;
  WindowRuntime *_runtime = nullptr;
  QList<QMetaObject::Connection> _connections;
  dashboard_rules::FocusFilter _focus = dashboard_rules::FocusFilter::All;
  bool _refreshing = false;
  bool _pagePending = false;
  int _pageComputations = 0;
  int _allAccounts = 0;
  dashboard_rules::OverviewSummary _summary;
  dashboard_rules::ConnectionPresentation _connection;
  AttentionListModel _attention;
  RegionListModel _regions;
};
