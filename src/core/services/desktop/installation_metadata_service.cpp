/*
 * Finds the installation record by asking one source after another and stopping at the first that
 * gives one. Files and reg.exe output both arrive as bytes, are decoded by systemText and then
 * parsed into the same record type. A source without an answer yields nullopt and the next is
 * tried, while a file that cannot be opened throws out of the whole lookup.
 */
#include "core/services/desktop/installation_metadata_service.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

#include "core/services/process_port.h"
#include "core/utils/app_exception.h"

namespace {
struct Text {
  // Gives code outside any QObject a tr() with a fixed translation context.
  Q_DECLARE_TR_FUNCTIONS(InstallationMetadata)
};

QString systemText(const QByteArray &bytes) {
  // Uses the system locale's encoding. Bytes that do not fit it become replacement characters, not
  // an error.
  QStringDecoder decode(QStringDecoder::System);
  return decode(bytes);
}
}  // namespace

InstallationMetadataService::InstallationMetadataService(installation_metadata::Environment env, ProcessPort *registry)
    : _env(std::move(env)), _registry(registry) {}

installation_metadata::Environment InstallationMetadataService::currentEnvironment() {
  return {QCoreApplication::applicationDirPath(), qEnvironmentVariable("XDG_DATA_HOME"), qEnvironmentVariable("HOME"),
          qEnvironmentVariable("XDG_DATA_DIRS")};
}

std::optional<InstallationMetadata> InstallationMetadataService::readFile(const QString &folder,
                                                                          bool authoritative) const {
  const QString dir = folder.trimmed();
  if (dir.isEmpty()) return std::nullopt;
  QFile file(QDir(dir).filePath(installation_metadata::kFileName));
  if (!file.exists()) return std::nullopt;
  if (!file.open(QIODevice::ReadOnly))
    throw AppException(Text::tr("读取安装信息失败: %1").arg(file.errorString()));
  return installation_metadata::parseFileContent(systemText(file.readAll()), authoritative, dir);
}

std::optional<InstallationMetadata> InstallationMetadataService::parseRegistryQuery(const QString &output) {
  // The data is the rest of the line, so a folder such as C:\Program Files\App keeps its space.
  // The line naming the key has no REG_ type and is skipped.
  static const QRegularExpression line(QStringLiteral("^\\s*([^\\s]+)\\s+REG_\\w+\\s+(.*)$"));
  QHash<QString, QString> values;
  for (const QString &raw : output.split(QLatin1Char('\n'))) {
    QString text = raw;
    if (text.endsWith(QLatin1Char('\r'))) text.chop(1);
    const QRegularExpressionMatch m = line.match(text);
    if (m.hasMatch()) values.insert(m.captured(1), m.captured(2));
  }
  const QString scope = values.value(QStringLiteral("InstallScope")).trimmed();
  const QString dir = values.value(QStringLiteral("InstallDir")).trimmed();
  const QString version = values.value(QStringLiteral("DisplayVersion")).trimmed();
  // The version only shows that the record is complete; it is not part of the result.
  if (scope.isEmpty() || dir.isEmpty() || version.isEmpty()) return std::nullopt;
  return InstallationMetadata{scope, dir};
}

QCoro::Task<std::optional<InstallationMetadata>> InstallationMetadataService::readRegistry(QString root) {
  if (!_registry) co_return std::nullopt;
  QStringList arguments;
  // The switch selects the 64-bit registry view, whatever the bitness of the caller.
  arguments << QStringLiteral("query") << root + QLatin1Char('\\') + kRegistryKey << QStringLiteral("/reg:64");
  const ProcessResult result = co_await _registry->run(QStringLiteral("reg.exe"), arguments, kRegistryTimeLimitMs);
  // A failed run, for instance because the key does not exist, counts as no answer.
  if (!result.succeeded()) co_return std::nullopt;
  co_return parseRegistryQuery(systemText(result.standardOutput));
}

QCoro::Task<std::optional<InstallationMetadata>> InstallationMetadataService::readInstallMetadata() {
  // This file comes first because it belongs to the running copy, while the registry may describe
  // another installation.
  if (auto beside = readFile(_env.programDir, true)) co_return beside;
  const QStringList roots{QStringLiteral("HKCU"), QStringLiteral("HKLM")};
  // The roots are asked in turn, so with 2000 ms each the two queries may take 4000 ms together.
  for (const QString &root : roots) {
    if (auto fromRegistry = co_await readRegistry(root)) co_return fromRegistry;
  }
  for (const QString &folder : installation_metadata::defaultFolders(_env)) {
    if (auto found = readFile(folder, false)) co_return found;
  }
  co_return std::nullopt;
}
