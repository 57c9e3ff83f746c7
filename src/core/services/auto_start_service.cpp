/*
 * Switches start-up launch on and off by writing, deleting and reading one desktop entry file. A
 * call on XdgAutoStartService passes through call() to AutoStartChannel::handle(), which checks
 * the arguments, works on the file and returns an Answer; call() turns that into a plain bool or
 * an exception. Nothing is cached between calls: the file is the only record, and readEnabled()
 * judges it after a change as well as for a query. RecordingAutoStartService touches no file and
 * answers from its public fields.
 */
#include "core/services/auto_start_service.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "core/services/multi_window_service.h"
#include "core/window/window_runtime.h"

namespace {

using Answer = AutoStartChannel::Answer;

Answer success(bool value) { return Answer{Answer::Kind::success, value, {}, {}}; }
Answer failure(const QString &code, const QString &message) {
  return Answer{Answer::Kind::error, false, code, message};
}

// Blanks, tabs, carriage returns and line feeds at both ends.
QString trimBlanks(const QString &text) {
  auto blank = [](QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n');
  };
  // `end` is one past the last kept character; a text of blanks alone ends with both equal and
  // gives an empty result.
  qsizetype start = 0, end = text.size();
  while (start < end && blank(text.at(start))) ++start;
  while (end > start && blank(text.at(end - 1))) --end;
  return text.mid(start, end - start);
}

}  // namespace

AutoStartChannel::AutoStartChannel(QString entryPath, QString executable)
    : _path(std::move(entryPath)), _executable(std::move(executable)) {}

QString AutoStartChannel::launchCommand(const QString &executable) {
  // Empty stands for "no command": readEnabled() then reports off, and apply() refuses to write an
  // entry.
  if (executable.isEmpty()) return {};
  return QStringLiteral("\"%1\" --auto-launch").arg(executable);
}

QString AutoStartChannel::execOf(const QString &entryText) {
  QString exec;
  for (const QString &line : entryText.split(QLatin1Char('\n'))) {
    const QString l = line.trimmed();
    // A switch-off line wins wherever it stands, even after an Exec line was already found.
    if (l.compare(QLatin1String("Hidden=true"), Qt::CaseInsensitive) == 0) return {};
    if (l.compare(QLatin1String("X-GNOME-Autostart-enabled=false"), Qt::CaseInsensitive) == 0) return {};
    // The first Exec line with a value counts and later ones are ignored. mid(5) drops the five
    // characters of "Exec=", so "Exec=/opt/app" gives "/opt/app".
    if (exec.isEmpty() && l.startsWith(QLatin1String("Exec="))) exec = l.mid(5);
  }
  return exec;
}

// A missing file is a valid answer (off, returns true); false is kept for a file that exists but
// cannot be opened.
bool AutoStartChannel::readEnabled(bool &enabled, QString &error) const {
  enabled = false;
  QFile file(_path);
  if (!file.exists()) return true;  // no entry: off
  if (!file.open(QIODevice::ReadOnly)) {
    error = QStringLiteral("Read autostart entry failed: ") + trimBlanks(file.errorString());
    return false;
  }
  const QString exec = trimBlanks(execOf(QString::fromUtf8(file.readAll())));
  const QString command = launchCommand(_executable);
  // Without the empty test, an entry lacking an Exec line would equal an empty command and count
  // as on. An entry naming another program path reads as off.
  enabled = !command.isEmpty() && exec.compare(command, Qt::CaseInsensitive) == 0;
  return true;
}

bool AutoStartChannel::apply(bool enabled, bool &applied, QString &error) const {
  if (enabled) {
    const QString command = launchCommand(_executable);
    if (command.isEmpty()) {
      error = QStringLiteral("Resolve current executable path failed");
      return false;
    }
    // mkpath also succeeds when the folder already exists, so only a real failure to create it
    // ends here.
    if (!QDir().mkpath(QFileInfo(_path).absolutePath())) {
      error = QStringLiteral("Create/Open autostart folder failed: ") + QFileInfo(_path).absolutePath();
      return false;
    }
    const QByteArray entry = QStringLiteral(
                                 "[Desktop Entry]\nType=Application\nName=Ravovod\nExec=%1\n"
                                 "X-GNOME-Autostart-enabled=true\nTerminal=false\n")
                                 .arg(command)
                                 .toUtf8();
    // QSaveFile writes to a temporary file and replaces the entry only on commit(), so a failed
    // write leaves the earlier entry as it was.
    QSaveFile file(_path);
    if (!file.open(QIODevice::WriteOnly)) {
      error = QStringLiteral("Create/Open autostart entry failed: ") + trimBlanks(file.errorString());
      return false;
    }
    // The order matters: commit() runs only after every byte was accepted, and a short write is
    // discarded when `file` is destroyed.
    if (file.write(entry) != entry.size() || !file.commit()) {
      error = QStringLiteral("Write autostart entry failed: ") + trimBlanks(file.errorString());
      return false;
    }
  } else {
    QFile file(_path);
    // An entry that is already absent counts as removed, so switching off twice succeeds.
    if (file.exists() && !file.remove()) {
      error = QStringLiteral("Delete autostart entry failed: ") + trimBlanks(file.errorString());
      return false;
    }
  }
  // The applied state is what the entry holds now, not what was asked for.
  return readEnabled(applied, error);
}

// Failures come back as Answer values, each with a code and a message; turning them into
// exceptions is left to call().
Answer AutoStartChannel::handle(const QString &method, const QVariant &argument) const {
  const QString invalid = QStringLiteral("invalid_args");
  if (method == QLatin1String("isEnabled")) {
    bool enabled = false;
    QString error;
    if (!readEnabled(enabled, error)) return failure(QStringLiteral("registry_read_failed"), error);
    return success(enabled);
  }
  if (method == QLatin1String("setEnabled")) {
    if (!argument.isValid() || argument.typeId() != QMetaType::QVariantMap)
      return failure(invalid, QStringLiteral("Arguments must be a map with an enabled field."));
    const QVariantMap map = argument.toMap();
    if (!map.contains(QStringLiteral("enabled")))
      return failure(invalid, QStringLiteral("enabled field is required for setEnabled."));
    const QVariant value = map.value(QStringLiteral("enabled"));
    // The exact type is required because toBool() would also convert a number such as 1 or the
    // text "true".
    if (value.typeId() != QMetaType::Bool)
      return failure(invalid, QStringLiteral("enabled field must be a boolean value."));
    bool applied = false;
    QString error;
    // apply() ends by reading the entry back, so a failure of that read is reported under the
    // write code too.
    if (!apply(value.toBool(), applied, error)) return failure(QStringLiteral("registry_write_failed"), error);
    return success(applied);
  }
  return Answer{Answer::Kind::notImplemented, false, {}, {}};
}

std::unique_ptr<AutoStartService> AutoStartService::createDefault(WindowRuntime &runtime) {
  // Only the primary window's engine has the channel.
  const bool primary = runtime.scope().isPrimary() && !runtime.service<MultiWindowService>().isRejected();
  // The empty path makes the constructor choose defaultEntryPath(). Other windows still get a
  // service object, but one whose calls all throw.
  return std::make_unique<XdgAutoStartService>(QString(), QCoreApplication::applicationFilePath(), primary);
}

XdgAutoStartService::XdgAutoStartService(QString entryPath, QString executable, bool available, QObject *parent)
    : AutoStartService(parent),
      _channel(entryPath.isEmpty() ? defaultEntryPath() : std::move(entryPath), std::move(executable)),
      _available(available) {}

QString XdgAutoStartService::defaultEntryPath() {
  // Unset, empty and blank-only values are treated alike and fall back to .config in the home
  // folder.
  QString config = qEnvironmentVariable("XDG_CONFIG_HOME").trimmed();
  if (config.isEmpty()) config = QDir::homePath() + QStringLiteral("/.config");
  return QDir(config).filePath(QStringLiteral("autostart/ravovod-chat.desktop"));
}

bool XdgAutoStartService::call(const QString &method, const QVariant &argument) const {
  const QString channel = QString::fromLatin1(AutoStartChannel::kName);
  // Thrown before handle() is reached, so an unavailable channel never reads or changes the entry.
  if (!_available)
    throw AppException(QStringLiteral("MissingPluginException(No implementation found for method %1 on channel %2)")
                           .arg(method, channel));
  const Answer answer = _channel.handle(method, argument);
  switch (answer.kind) {
    case Answer::Kind::success:
      return answer.value;
    case Answer::Kind::error:
      throw PlatformException(answer.code, answer.message);
    // Leaves the switch for the throw below, which gives an unknown method the same message as an
    // absent channel.
    case Answer::Kind::notImplemented:
      break;
  }
  throw AppException(
      QStringLiteral("MissingPluginException(No implementation found for method %1 on channel %2)").arg(method, channel));
}

// An exception from call() is kept in the task and rethrown to whoever awaits it.
QCoro::Task<bool> XdgAutoStartService::isEnabled() { co_return call(QStringLiteral("isEnabled"), QVariant()); }

QCoro::Task<bool> XdgAutoStartService::setEnabled(bool enabled) {
  // Wraps the value in the map that handle() insists on: true becomes {enabled: true}.
  co_return call(QStringLiteral("setEnabled"), QVariantMap{{QStringLiteral("enabled"), enabled}});
}

QCoro::Task<bool> RecordingAutoStartService::isEnabled() {
  ++isEnabledCalls;
  if (!readError.isEmpty()) throw AppException(readError);
  co_return state;
}

QCoro::Task<bool> RecordingAutoStartService::setEnabled(bool enabled) {
  // Recorded before the failure check, so failed attempts appear in the list too.
  setCalls.append(enabled);
  if (!writeError.isEmpty()) throw AppException(writeError);
  // With appliedOverride set to false, a request for true stores and returns false; a later
  // isEnabled() then agrees with it.
  state = appliedOverride.value_or(enabled);
  co_return state;
}
