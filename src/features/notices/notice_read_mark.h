#pragma once

#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

class TikTokNoticeProvider;

namespace notice_rules {

// The read mark a screen starts without waiting (after opening a notice's conversation, or
// a feed row): a failure is only logged, the store's write has queued its retry.
QCoro::Task<void> markReadQuietly(QPointer<TikTokNoticeProvider> store, QString id, QString account);

}  // namespace notice_rules
