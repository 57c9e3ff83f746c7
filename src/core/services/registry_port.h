#pragma once

#include <QString>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class ProcessPort;
class WindowRuntime;

// Reads the current user's Internet Settings values (ProxyEnable, AutoConfigURL,
// ProxyServer) for the proxy route discovery.
class RegistryPort {
 public:
  virtual ~RegistryPort() = default;
  // The value's data as text, trimmed; nullopt when it cannot be read.
  virtual QCoro::Task<std::optional<QString>> queryInternetSetting(QString valueName) = 0;

  // On Windows: `reg.exe query` through the window's process port. Elsewhere there is no
  // registry: a port that reads nothing.
  static std::unique_ptr<RegistryPort> createDefault(WindowRuntime &runtime);

  // The data of `valueName` in the output of `reg.exe query <key> /v <valueName>`: the first
  // line "  <name>  REG_<type>  <data>" whose name matches (trimmed, case-insensitive).
  static std::optional<QString> parseRegQueryOutput(const QString &output, const QString &valueName);
};

class RegExeRegistryPort final : public RegistryPort {
 public:
  static constexpr int kTimeLimitMs = 2000;
  static inline const QString kInternetSettingsKey =
      QStringLiteral("HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings");

  explicit RegExeRegistryPort(ProcessPort &process) : _process(process) {}
  QCoro::Task<std::optional<QString>> queryInternetSetting(QString valueName) override;

 private:
  ProcessPort &_process;
};

class NullRegistryPort final : public RegistryPort {
 public:
  QCoro::Task<std::optional<QString>> queryInternetSetting(QString) override { co_return std::nullopt; }
};
