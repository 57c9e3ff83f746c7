/*
 * Both coroutines finish without suspending, so an awaiting caller goes straight on.
 */
#include "core/services/mobile_push_service.h"

MobilePushService::MobilePushService(WindowRuntime &) {}

QCoro::Task<bool> MobilePushService::registerCurrentDevice() { co_return false; }

QCoro::Task<void> MobilePushService::unregisterCurrentDevice() { co_return; }
