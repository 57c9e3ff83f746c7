#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QThreadPool>
#include <atomic>
#include <functional>

// The process-wide crash log: errors nothing else handled are written to `crash.log`
// (one rotated generation `crash.log.1` above 2 MiB) in "<local app data>/RavovodChat/logs".
// When the old generation cannot be replaced, entries still go to `crash.log`.
// Reporting never blocks and never fails: the entry goes to the console at once and is
// appended in the background, in the order of the reports.
class CrashReporter : public QObject {
  Q_OBJECT
 public:
  static constexpr qint64 kMaxLogBytes = 2 * 1024 * 1024;

  // `logFolder` empty: console only. `now` gives the local time of an entry.
  explicit CrashReporter(QString logFolder, std::function<QDateTime()> now = {}, QObject *parent = nullptr);
  ~CrashReporter() override;

  // The process's reporter (log folder from the environment).
  static CrashReporter &instance();
  // LOCALAPPDATA, else $HOME/.local/share; then RavovodChat/logs. Empty when neither is set.
  static QString defaultLogFolder();
  // Makes this reporter the target of crash::report (the window error handlers' sink).
  void install();
  // Forwards QML/JS errors and critical messages to crash::report as "FrameworkError", then
  // to the previous message handler.
  static void installQtMessageHandler();

  void report(const QString &error, const QString &stackTrace, const QString &source);

  QString logFolder() const { return _folder; }
  QString logPath() const;
  // Appends queued and not yet written (tests wait for 0).
  int pendingAppends() const { return _pending.load(); }

  // The entry text: header, error, optional stack trace, 80 dashes; each line ends "\n".
  static QString formatEntry(const QDateTime &localTime, int microseconds, const QString &source, const QString &error,
                             const QString &stackTrace);
  static QString formatTime(const QDateTime &localTime, int microseconds = 0);

 private:
  static void append(const QString &folder, const QByteArray &entry, std::atomic<bool> &rotationFailureLogged);

  QString _folder;
  std::function<QDateTime()> _now;
  QThreadPool _writer;  // one thread: appends run in the order of the reports
  std::atomic<int> _pending{0};
  std::atomic<bool> _rotationFailureLogged{false};
};
