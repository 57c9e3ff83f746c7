#pragma once

#include <QtQml/qqmlregistration.h>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QVariantList>
#include <memory>

#include <qcoro/qcorotask.h>

#include "widgets/status_bar/status_bar_rules.h"

class Timer;
class UpdateProvider;
class WindowRuntime;

// The home screen's status bar: derives its summary (health, sessions, connection, DM line,
// unread, the details dialog's rows) from six of the window's state holders whenever one of
// them notifies, runs the version chip's update check (a tap starts one at most every 2 s on
// the window's clock; a newer version or a downloaded package opens the update dialog) and
// announces an install-blocked reason once per appearance. Owns no data of its own.
class StatusBarState : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
  // Each group of figures tells of its own change, so that a moving count (the DM lines
  // refreshing while thousands of accounts connect) re-reads its chip's bindings only.
  Q_PROPERTY(QString healthLabel READ healthLabel NOTIFY healthChanged)
  Q_PROPERTY(QString healthTone READ healthTone NOTIFY healthChanged)
  Q_PROPERTY(QString healthIcon READ healthIcon NOTIFY healthChanged)
  Q_PROPERTY(int accountCount READ accountCount NOTIFY accountCountChanged)
  Q_PROPERTY(QString connectionLabel READ connectionLabel NOTIFY connectionChanged)
  Q_PROPERTY(QString connectionTone READ connectionTone NOTIFY connectionChanged)
  Q_PROPERTY(QString connectionTooltip READ connectionTooltip NOTIFY connectionChanged)
  Q_PROPERTY(bool dmCommercial READ dmCommercial NOTIFY dmChanged)
  Q_PROPERTY(QString dmLabel READ dmLabel NOTIFY dmChanged)
  Q_PROPERTY(QString dmTone READ dmTone NOTIFY dmChanged)
  Q_PROPERTY(QString dmSummary READ dmSummary NOTIFY dmChanged)
  Q_PROPERTY(double unreadTotal READ unreadTotal NOTIFY unreadChanged)
  Q_PROPERTY(QString unreadTone READ unreadTone NOTIFY unreadChanged)
  Q_PROPERTY(QString unreadTooltip READ unreadTooltip NOTIFY unreadChanged)
  Q_PROPERTY(QString versionLabel READ versionLabel NOTIFY versionLabelChanged)
  // The status details dialog: rows of {label, value, tone} and its footnote lines.
  Q_PROPERTY(QVariantList detailRows READ detailRows NOTIFY detailsChanged)
  Q_PROPERTY(QStringList detailNotes READ detailNotes NOTIFY detailsChanged)
  Q_PROPERTY(bool checkThrottled READ checkThrottled NOTIFY throttleChanged)

 public:
  static constexpr int kCheckThrottleMs = 2000;

  explicit StatusBarState(QObject *parent = nullptr);
  ~StatusBarState() override;
  void classBegin() override {}
  void componentComplete() override;
  void attach(WindowRuntime &runtime);

  const status_bar::Summary &summary() const { return _summary; }
  QString healthLabel() const { return _summary.healthLabel; }
  QString healthTone() const;
  QString healthIcon() const;
  int accountCount() const { return _summary.accountCount; }
  QString connectionLabel() const { return _summary.connectionLabel; }
  QString connectionTone() const;
  QString connectionTooltip() const { return _summary.connectionTooltip; }
  bool dmCommercial() const { return _summary.dmCommercial; }
  QString dmLabel() const { return _summary.dmLabel; }
  QString dmTone() const;
  QString dmSummary() const { return _summary.dmSummary; }
  double unreadTotal() const { return double(_summary.unreadMessageCount + _summary.unreadNotificationCount); }
  QString unreadTone() const;
  QString unreadTooltip() const { return _summary.unreadTooltip; }
  QString versionLabel() const { return _versionLabel; }
  QVariantList detailRows() const;
  QStringList detailNotes() const;
  bool checkThrottled() const;

  static QString toneName(status_bar::Tone tone);

  // The version chip's tap: ignored while the 2 s throttle runs, else starts a check.
  Q_INVOKABLE void checkForUpdates();
  // The health chip's tap: the status details dialog, live while open; a tap beside it
  // closes it.
  Q_INVOKABLE void showDetails();
  // Screenshot previews: the update dialog with a sample release ("dialog", "forced",
  // "downloaded").
  Q_INVOKABLE void showPreviewDialog(const QString &kind);
  // Recomputes the summary now and announces it (the holders' notices are gathered into
  // one per turn, and announced only when they changed what the bar shows).
  Q_INVOKABLE void recompute();

  // The update dialog's download (new-version path): on success the package is announced
  // (scheduled when forced), on failure the friendly download text is toasted.
  QCoro::Task<void> downloadFromDialog();
  // A package is on disk: toasts the blocked reason, or schedules the install when asked
  // and tells the operator it can be installed later (nothing while a countdown runs).
  QCoro::Task<void> handleDownloadedUpdateReady(bool schedule);

 signals:
  // Anything the bar shows changed (or a recompute was asked for directly).
  void changed();
  void healthChanged();
  void accountCountChanged();
  void connectionChanged();
  void dmChanged();
  void unreadChanged();
  void versionLabelChanged();
  void detailsChanged();
  void throttleChanged();

 private:
  void scheduleRecompute();
  void announceBlockedReason();
  QCoro::Task<void> runCheck();
  void openUpdateDialog(bool downloadedPath);

  QPointer<WindowRuntime> _runtime;
  QList<QMetaObject::Connection> _connections;
  status_bar::Summary _summary;
  QString _versionLabel = QStringLiteral("--");
  status_bar::BlockedHintLatch _blockedHint;
  std::unique_ptr<Timer> _throttle;
  bool _recomputePending = false;
  // Recomputes the summary; `announce`: emit changed even when it came out the same.
  void recomputeSummary(bool announce);
};
