/*
 * Awaits the store's read mark inside a coroutine and turns a std::exception into a log line; if
 * the store is already gone, it ends before writing anything.
 */
#include "features/notices/notice_read_mark.h"

#include <exception>

#include "core/providers/tiktok_notice_provider.h"
#include "core/utils/app_exception.h"
#include "core/utils/logging.h"

namespace notice_rules {

QCoro::Task<void> markReadQuietly(QPointer<TikTokNoticeProvider> store, QString id, QString account) {
  if (!store) co_return;
  try {
    auto write = store->markRead(id, account);
    co_await std::move(write);
  } catch (const std::exception &e) {
    qCWarning(lcUi).noquote() << "标记 TikTok 通知已读失败:" << exceptionText(e);
  }
}

}  // namespace notice_rules
