/*
 * Turns a DM permission result into the texts and label/value rows that QML shows, and opens the
 * panel for them. The dialog keeps only the result and builds each text when it is read, so a
 * language change needs no more than textsChanged to refresh them all. A ban takes priority in the
 * title and the advice, while the rows list every fact that applies.
 */
#include "features/chat/dialogs/dm_permission_dialog.h"

#include <QStringList>

#include "core/providers/app_locale_provider.h"
#include "core/utils/dialog_helper.h"
#include "core/window/window_runtime.h"

namespace dm_permission_dialog {
namespace {

// 1 and above mean yes; 0 and negative values mean no.
QString yesNo(qint64 status) { return status >= 1 ? DMPermissionDialog::tr("是") : DMPermissionDialog::tr("否"); }

}  // namespace

QString reasonText(const DMPermissionResult &result) {
  const QString reason = result.reason.trimmed();
  if (!reason.isEmpty()) return reason;
  return DMPermissionDialog::tr("对方私信权限不允许当前关注状态");
}

QList<DetailRow> detailRows(const DMPermissionResult &result) {
  QList<DetailRow> rows{
      {DMPermissionDialog::tr("你已关注对方"), yesNo(result.followStatus)},
      {DMPermissionDialog::tr("对方关注你"), yesNo(result.followerStatus)},
  };
  // The statuses are shown as bare numbers: a list of 1 and 2 reads "1, 2". An empty list adds no
  // row.
  if (!result.canMessageFollowStatusList.isEmpty()) {
    QStringList numbers;
    for (qint64 status : result.canMessageFollowStatusList) numbers << QString::number(status);
    rows.append({DMPermissionDialog::tr("对方允许的私信关系"), numbers.join(QStringLiteral(", "))});
  }
  // Ban and block are tested separately, so a result with both gets both rows, with the ban first.
  if (result.banned) rows.append({DMPermissionDialog::tr("账号状态"), DMPermissionDialog::tr("已被 TikTok 封禁")});
  if (result.blocked) rows.append({DMPermissionDialog::tr("账号关系"), DMPermissionDialog::tr("对方已屏蔽你")});
  return rows;
}

}  // namespace dm_permission_dialog

DMPermissionDialog::DMPermissionDialog(DMPermissionResult result, QObject *parent)
    : QObject(parent), _result(std::move(result)) {}

QString DMPermissionDialog::title() const { return _result.banned ? tr("对方账号已被封禁") : tr("无法发起私信"); }

// QML receives plain maps, so the keys "label" and "value" must match what the delegate reads.
QVariantList DMPermissionDialog::rows() const {
  QVariantList list;
  for (const auto &row : dm_permission_dialog::detailRows(_result))
    list.append(QVariantMap{{QStringLiteral("label"), row.label}, {QStringLiteral("value"), row.value}});
  return list;
}

// An empty text stands for a fresh result.
QString DMPermissionDialog::cacheNote() const {
  if (!_result.cached) return {};
  return tr("该结果来自本地检测缓存；关注关系变化后可重新发起私信触发复检。");
}

QString DMPermissionDialog::advice() const {
  if (_result.banned)
    return tr(
        "对方账号已被 TikTok 封禁，无法接收私信。请更换接收人，或等待对方在 TikTok App 内申诉恢复。不要重复点击发送。");
  return tr("建议先关注/互关对方，或更换一个允许接收私信的账号。不要重复点击发送。");
}

QString DMPermissionDialog::buttonLabel() const { return tr("知道了"); }

// The result is moved into the dialog, so the panel does not depend on the caller's copy while it
// is open. Without a window it completes at once and shows nothing.
QCoro::Task<void> showDMPermissionBlockedDialog(const QObject *context, DMPermissionResult result) {
  WindowRuntime *runtime = DialogHelper::runtimeOf(context);
  if (!runtime) co_return;
  auto *dialog = new DMPermissionDialog(std::move(result));
  if (auto *locale = runtime->find<AppLocaleProvider>())
    QObject::connect(locale, &AppLocaleProvider::localeChanged, dialog, &DMPermissionDialog::textsChanged);
  co_await DialogHelper::of(*runtime).showPanelUntilClosed(
      QStringLiteral("features/chat/dialogs/DMPermissionDialog.qml"), dialog, true);
}
