/*
 * A toast facility that records requests in lists instead of displaying them, with flags that make
 * calls throw.
 */
#include "core/services/toast_facility.h"

#include "core/utils/app_exception.h"

// The call is counted even when it fails; identity and callback are kept only on success.
QCoro::Task<void> RecordingToastFacility::initialize(ToastIdentity id,
                                                     std::function<void(const ToastActivation &)> onActivation) {
  ++initializeCalls;
  if (failInitialize) throw AppException(QStringLiteral("toast facility refused to start"));
  identity = std::move(id);
  _onActivation = std::move(onActivation);
  co_return;
}

// Inside a coroutine, a refusal from startShow() reaches the caller through the task, not as a
// direct throw.
QCoro::Task<void> RecordingToastFacility::show(ToastContent toast) {
  startShow(std::move(toast));
  co_return;
}

QCoro::Task<void> RecordingToastFacility::cancel(quint32 id) {
  startCancel(id);
  co_return;
}

std::optional<QCoro::Task<void>> RecordingToastFacility::startShow(ToastContent &&toast) {
  if (failShow) throw AppException(QStringLiteral("toast facility refused the toast"));
  shown.append(std::move(toast));
  return std::nullopt;
}

std::optional<QCoro::Task<void>> RecordingToastFacility::startCancel(quint32 id) {
  if (failCancel) throw AppException(QStringLiteral("toast facility refused to cancel"));
  cancelled.append(id);
  return std::nullopt;
}

// Searches from the newest toast, because showing an id again replaces the earlier one. A toast
// without a payload activates with an empty string.
void RecordingToastFacility::activate(quint32 id, const QString &actionId) {
  if (!_onActivation) return;
  for (auto it = shown.crbegin(); it != shown.crend(); ++it) {
    if (it->id != id) continue;
    _onActivation({id, actionId, it->payload.value_or(QString())});
    return;
  }
}
