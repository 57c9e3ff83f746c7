#pragma once

#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/models/desktop/installation_metadata.h"

class ProcessPort;

// Finds out how and where the running workstation is installed (for the updater). Sources in
// order, the first complete answer wins: the metadata file beside the running program (its
// folder is the answer's folder, whatever the file says); on Windows the installer's registry
// key (reg.exe, current user, then the local machine); the metadata file in the default
// installation folders (installation_metadata::defaultFolders). Nothing found: nullopt.
// A file that exists but cannot be read fails the lookup with that error. Nothing is cached.
class InstallationMetadataService {
 public:
  static constexpr int kRegistryTimeLimitMs = 2000;
  static inline const QString kRegistryKey = QStringLiteral("Software\\Ravovod\\CustomerWorkstation");

  // `registry`: the process port reg.exe runs through (the window's, on Windows), or nullptr
  // where there is no registry. currentEnvironment() gives this system's folders.
  InstallationMetadataService(installation_metadata::Environment env, ProcessPort *registry);

  QCoro::Task<std::optional<InstallationMetadata>> readInstallMetadata();

  // The record from the output of `reg.exe query <key> /reg:64`: the value lines
  // "<name> REG_<type> <data>" (names compared exactly), all three of InstallScope,
  // InstallDir and DisplayVersion needed.
  static std::optional<InstallationMetadata> parseRegistryQuery(const QString &output);

  static installation_metadata::Environment currentEnvironment();

 private:
  std::optional<InstallationMetadata> readFile(const QString &folder, bool authoritative) const;
  QCoro::Task<std::optional<InstallationMetadata>> readRegistry(QString root);

  installation_metadata::Environment _env;
  ProcessPort *_registry = nullptr;
};
