#include "core/services/update_service.h"

UpdateService::UpdateService(WindowRuntime &) {}

QString UpdateService::normalizeServerBase(const QString &updateServerUrl) {
  QString base = updateServerUrl.trimmed();
  if (base.endsWith(QLatin1Char('/'))) base.chop(1);
  static const QString kVersionFile = QStringLiteral("/version.json");
  if (base.endsWith(kVersionFile, Qt::CaseInsensitive)) base.chop(kVersionFile.size());
  return base;
}

void UpdateService::configure(const QString &updateServerUrl) {
  _serverBase = normalizeServerBase(updateServerUrl);
  _autoCheckIntervalMs = kAutoCheckIntervalMs;
  _configured = true;
}
