/*
 * Runs reg.exe to read one of the user's Internet Settings and picks the data out of its printed
 * text. A run that did not succeed and a value absent from the output both give nullopt, so
 * callers cannot tell them apart.
 */
#include "core/services/registry_port.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include "core/services/process_port.h"
#include "core/window/window_runtime.h"

std::unique_ptr<RegistryPort> RegistryPort::createDefault(WindowRuntime &runtime) {
#ifdef Q_OS_WIN
  return std::make_unique<RegExeRegistryPort>(runtime.service<ProcessPort>());
#else
  Q_UNUSED(runtime);
  return std::make_unique<NullRegistryPort>();
#endif
}

std::optional<QString> RegistryPort::parseRegQueryOutput(const QString &output, const QString &valueName) {
  // For example "    ProxyEnable    REG_DWORD    0x1" captures "ProxyEnable" and "0x1". The name
  // must be one run of non-blank characters; the key's own heading line has no REG_ type and is
  // passed over.
  static const QRegularExpression line(QStringLiteral("^\\s*([^\\s]+)\\s+REG_\\w+\\s+(.*)$"));
  const QString wanted = valueName.trimmed().toLower();
  for (QString text : output.split(QLatin1Char('\n'))) {
    if (text.endsWith(QLatin1Char('\r'))) text.chop(1);
    const QRegularExpressionMatch m = line.match(text);
    if (!m.hasMatch()) continue;
    if (m.captured(1).trimmed().toLower() == wanted) return m.captured(2).trimmed();
  }
  return std::nullopt;
}

QCoro::Task<std::optional<QString>> RegExeRegistryPort::queryInternetSetting(QString valueName) {
  const QStringList arguments{QStringLiteral("query"), kInternetSettingsKey, QStringLiteral("/v"), valueName};
  const ProcessResult result = co_await _process.run(QStringLiteral("reg.exe"), arguments, kTimeLimitMs);
  if (!result.succeeded()) co_return std::nullopt;
  QStringDecoder decode(QStringDecoder::System);
  const QString text = decode(result.standardOutput);
  co_return parseRegQueryOutput(text, valueName);
}
