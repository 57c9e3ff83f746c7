#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

#include "core/l10n/translations.h"

// Display rules of the account screens (sidebar, cards, detail popover, profile editor) as
// pure functions over plain values. The texts are in the UI language.
namespace account_display {

// --- regions ------------------------------------------------------------------------
// Card form: the trimmed area name; in English the upper-cased area code is looked up
// first, then the Chinese name; a miss keeps the name as stored.
QString localizedAreaName(const QString &areaName, const QString &areaCode);
// Area names in the order of the labels the operator sees (localizedAreaName): letters
// without regard to case, then code units; in Chinese that is the names' own order.
QStringList areasInShownOrder(QStringList areaNames);
// Popover form: as above, but "-" when the trimmed name is empty.
QString areaText(const QString &areaName, const QString &areaCode);

// --- proxy --------------------------------------------------------------------------
// Card form (tag tooltip): disabled mode, else the proxy address, else the mode label.
QString cardProxyText(const QString &proxyMode, const QString &proxy);
// Popover form: "已禁用" for the disabled mode, else the mode label and " · " + proxy.
QString popoverProxyText(const QString &proxyMode, const QString &proxy);
QString proxyModeLabel(const QString &proxyMode);

// --- DM line ------------------------------------------------------------------------
bool isKnownDmStatus(const QString &status);
// The DM-line status word from the line's status, reason and message ("" when unknown).
QString normalizedDmStatus(const QString &status, const QString &reason, const QString &message);

struct DmTag {
  QString label;
  QString icon;   // wifi, wifi_off, sync, swap, refresh, error, clock, cloud_done, cloud_off,
                  // cloud_queue, cloud_sync, help
  QString color;  // green, orange, primary, secondary, tertiary, error, muted
};
// The tag of the DM line. `reason` and `line1RuntimeState` are as received.
DmTag dmTag(const QString &normalizedStatus, const QString &reason, const QString &line1RuntimeState, bool refreshing);
// Friendly form of a DM-line reason or message.
QString friendlyDmStatusText(const QString &text);
// The tag's tooltip lines joined with "\n"; nullopt when the tag has no tooltip.
std::optional<QString> dmStatusTooltip(const QString &status, const QString &reason, const QString &message,
                                       const QString &line1RuntimeState, const QString &line1LastError,
                                       bool refreshing);
// True when the card shows a DM tag at all.
bool hasDmTag(const QString &status, const QString &reason, const QString &message, bool refreshing);

// --- status -------------------------------------------------------------------------
// Card colour key of a status compared exactly: green, grey, orange, red.
QString statusColor(const QString &status);
// Card status icon tooltip ("在线" ... "未知状态").
QString cardStatusLabel(const QString &status);
// Popover status chip label: on, expired, arrears, ban, else "离线".
QString popoverStatusLabel(const QString &status);
// Reason of the card's chat-blocked tag.
QString chatBlockedDetail(const QString &status);
// Reason of the sidebar's blocked-action tip.
QString blockedActionReason(const QString &status);

// --- numbers and times --------------------------------------------------------------
// Badge text: the count, or "99+" from 100.
QString badgeText(qint64 count);
// Stats cells: 1.2万 / 1.2亿 in Chinese, 1.2K / 1.2M / 1.2B in English.
QString formatCount(qint64 value);
// "刚刚", "N 分钟前", ... or "yyyy-MM-dd HH:mm" from 7 days on.
QString formatRelativeTime(const QDateTime &time, qint64 nowMs);
// Footer online rate: "0" without accounts, else online × 100 / total rounded.
QString onlineRate(qint64 online, qint64 total);

// --- popover texts ------------------------------------------------------------------
QString fingerprintText(bool hasFingerprint, bool hasCloudFingerprint);
QString accountTypeLabel(const QString &type);

// --- profile editor -----------------------------------------------------------------
// Days left before a field changed at `changedAt` may change again (period in days).
int remainingLockDays(const std::optional<QDateTime> &changedAt, qint64 nowMs, int periodDays);
QString profileFieldLabel(const QString &field);

// --- optimized list reorder ---------------------------------------------------------
struct ReorderDecision {
  enum Kind { Ignore, RefusePinnedArea, RefusePinnedDrag, Accept };
  Kind kind = Ignore;
  int oldIndex = -1;  // positions among the accounts (divider not counted), Accept only
  int newIndex = -1;
  // The warning to show for the two refusals ("" otherwise).
  QString warning() const;
};
// A drop reported by the list view (item indices, divider included, new index before the
// removal) turned into the positions handed to the sidebar.
ReorderDecision adjustReorder(int oldIndex, int newIndex, int pinnedCount);

// --- for the callers that still pass the window's language ---------------------------
// (the home workspace): the same in that language. It goes when that caller says its texts
// through the translator.
inline QString localizedAreaName(const QString &areaName, const QString &areaCode, bool english) {
  return l10n::inLanguage(english, [&] { return localizedAreaName(areaName, areaCode); });
}

}  // namespace account_display
