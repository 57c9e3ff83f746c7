/*
 * Turns error reports into text entries, echoes each one to the console log and appends it to the
 * crash log in the background. Reports come from direct calls to report, through the sink that
 * install sets, and from Qt's message stream, where forwardQtMessage picks the serious ones and
 * hands them to crash::report. The calling thread formats and queues; only the pool's thread
 * touches the files, through append. A thread-local flag keeps messages logged during a report
 * from becoming reports themselves.
 */
#include "core/services/crash_reporter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QRunnable>

#include "core/utils/crash_hook.h"
#include "core/utils/logging.h"
#include "core/utils/private_files.h"

CrashReporter::CrashReporter(QString logFolder, std::function<QDateTime()> now, QObject *parent)
    : QObject(parent), _folder(std::move(logFolder)), _now(std::move(now)) {
  if (!_now) _now = [] { return QDateTime::currentDateTime(); };
  // With a single thread, two appends of this reporter cannot overlap, so the size check, rotation
  // and write in append need no lock.
  _writer.setMaxThreadCount(1);
  // A negative expiry keeps the idle thread alive between reports.
  _writer.setExpiryTimeout(-1);
}

// Queued appends capture this and use _pending and _rotationFailureLogged, which are declared
// after _writer and so destroyed before it. Waiting here lets them finish while those members
// still exist.
CrashReporter::~CrashReporter() { _writer.waitForDone(); }

CrashReporter &CrashReporter::instance() {
  static CrashReporter *reporter = new CrashReporter(defaultLogFolder());  // lives until process exit
  return *reporter;
}

QString CrashReporter::defaultLogFolder() {
  QString base = qEnvironmentVariable("LOCALAPPDATA").trimmed();
  if (base.isEmpty()) {
    const QString home = qEnvironmentVariable("HOME").trimmed();
    if (home.isEmpty()) return {};
    base = QDir(home).filePath(QStringLiteral(".local/share"));
  }
  return QDir(base).filePath(QStringLiteral("RavovodChat/logs"));
}

QString CrashReporter::logPath() const {
  return _folder.isEmpty() ? QString() : QDir(_folder).filePath(QStringLiteral("crash.log"));
}

void CrashReporter::install() {
  // The sink holds a bare this, so the reporter must stay alive for as long as the sink can be
  // called. The one from instance() is never deleted.
  crash::setSink([this](const crash::Report &r) { report(r.error, r.stack, r.source); });
}

namespace {
QtMessageHandler previousHandler = nullptr;
thread_local bool inHandler = false;

// Web addresses in framework messages lose their query and fragment: a picture that failed to
// load is named by Qt with its whole address, and signed media carry their signature there.
QString withoutAddressQueries(const QString &message) {
  // Group 1 is the address up to its first question mark, hash or quote; what follows, up to white
  // space or a quote, is dropped. A picture ending in pic.png?sig=abc is logged as pic.png?….
  static const QRegularExpression address(QStringLiteral("(\\bhttps?://[^\\s?#\"']*)[?#][^\\s\"']*"),
                                          QRegularExpression::CaseInsensitiveOption);
  if (!message.contains(QLatin1String("http"), Qt::CaseInsensitive)) return message;
  QString text = message;
  text.replace(address, QStringLiteral("\\1?…"));
  return text;
}

void forwardQtMessage(QtMsgType type, const QMessageLogContext &context, const QString &raw) {
  const QString message = withoutAddressQueries(raw);
  const QLatin1String category(context.category ? context.category : "");
  const bool fromQml = category == QLatin1String("qml") || category == QLatin1String("js") ||
                       (context.file && QLatin1String(context.file).endsWith(QLatin1String(".qml")));
  // QML reports runtime errors, such as a failed binding, as warnings, so a warning counts as
  // serious there but not when it comes from C++ code.
  const bool serious = type == QtCriticalMsg || type == QtFatalMsg || (fromQml && type == QtWarningMsg);
  // Our own logging (and the console echo of a report) never loops back in.
  if (serious && !inHandler && !category.startsWith(QLatin1String("ravovod."))) {
    inHandler = true;
    QString where;
    if (context.file) where = QStringLiteral("%1:%2").arg(QString::fromUtf8(context.file)).arg(context.line);
    crash::report(QStringLiteral("FrameworkError"), message, where);
    inHandler = false;
  }
  // The previous handler gets messages of every severity, with the address queries already
  // removed.
  if (previousHandler) previousHandler(type, context, message);
}
}  // namespace

void CrashReporter::installQtMessageHandler() {
  QtMessageHandler previous = qInstallMessageHandler(forwardQtMessage);
  // On a second call Qt hands back forwardQtMessage itself; storing that would make the handler
  // call itself without end.
  if (previous != forwardQtMessage) previousHandler = previous;
}

QString CrashReporter::formatTime(const QDateTime &localTime, int microseconds) {
  QString text = localTime.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
  // The extra digits follow the three of the milliseconds: .045 with 7 microseconds becomes
  // .045007. A value of 1234 is cut to 234, and 0 adds nothing.
  if (microseconds > 0) text += QStringLiteral("%1").arg(microseconds % 1000, 3, 10, QLatin1Char('0'));
  return text;
}

QString CrashReporter::formatEntry(const QDateTime &localTime, int microseconds, const QString &source,
                                   const QString &error, const QString &stackTrace) {
  QString entry =
      QLatin1Char('[') + formatTime(localTime, microseconds) + QStringLiteral("] ") + source + QLatin1Char('\n');
  entry += error + QLatin1Char('\n');
  // A trace that already ends in a newline gets no second one, so no blank line appears before the
  // dashes.
  if (!stackTrace.isEmpty())
    entry += stackTrace + (stackTrace.endsWith(QLatin1Char('\n')) ? QString() : QStringLiteral("\n"));
  entry += QString(80, QLatin1Char('-')) + QLatin1Char('\n');
  return entry;
}

void CrashReporter::report(const QString &error, const QString &stackTrace, const QString &source) {
  try {
    const QString entry = formatEntry(_now(), 0, source, error, stackTrace);
    qCDebug(lcApp).noquote() << entry;
    if (_folder.isEmpty()) return;
    const QString folder = _folder;
    const QByteArray bytes = entry.toUtf8();
    // Counted before the start: otherwise the worker could finish first and take the count to -1,
    // or a waiting caller could read 0 with an append still queued.
    _pending.fetch_add(1);
    _writer.start([this, folder, bytes] {
      // append swallows its own exceptions, so the count below is lowered even when the write
      // fails.
      append(folder, bytes, _rotationFailureLogged);
      _pending.fetch_sub(1);
    });
  } catch (...) {
    // reporting never fails
  }
}

void CrashReporter::append(const QString &folder, const QByteArray &entry, std::atomic<bool> &rotationFailureLogged) {
  try {
    // The logs live in the application's folder: both are the operator's alone.
    if (const QString app = QFileInfo(folder).absolutePath(); QFileInfo(app).fileName() == QLatin1String("RavovodChat"))
      private_files::makeFolder(app);
    if (!private_files::makeFolder(folder)) return;
    const QString path = QDir(folder).filePath(QStringLiteral("crash.log"));
    const QString rotated = path + QStringLiteral(".1");
    QFileInfo info(path);
    // The size is checked before the write, so a log of exactly 2097152 bytes still takes this
    // entry, and the next append rotates it.
    if (info.exists() && info.size() > kMaxLogBytes) {
      // A generation that cannot be rotated away must not cost the report: the current log
      // grows past its limit instead, and the console says why, once per reporter.
      const bool rotatedAway = (!QFileInfo::exists(rotated) || QFile::remove(rotated)) && QFile::rename(path, rotated);
      if (!rotatedAway && !rotationFailureLogged.exchange(true))
        qCWarning(lcApp).noquote() << QStringLiteral("崩溃日志无法轮转（%1 无法替换），继续追加到 %2").arg(rotated, path);
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append, private_files::kFile)) return;
    // A log made before by another build keeps its entries but not its mode.
    if (file.permissions() != (private_files::kFile | QFileDevice::ReadUser | QFileDevice::WriteUser))
      file.setPermissions(private_files::kFile);
    if (file.write(entry) != entry.size()) return;
    file.flush();
  } catch (...) {
  }
}
