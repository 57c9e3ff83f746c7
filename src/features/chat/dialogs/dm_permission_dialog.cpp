#include "features/chat/dialogs/dm_permission_dialog.h"

#include "core/l10n/text_choice.h"

#include <QStringList>

#include "core/l10n/app_strings.h"
#include "core/utils/dialog_helper.h"
#include "core/window/window_runtime.h"

namespace dm_permission_dialog {
namespace {

using l10n::choose;

QString yesNo(qint64 status, bool english) { return status >= 1 ? choose(english, "是", "Yes") : choose(english, "否", "No"); }

}  // namespace

QString reasonText(const DMPermissionResult &result, bool english) {
  const QString reason = result.reason.trimmed();
  if (!reason.isEmpty()) return reason;
  return choose(english, "对方私信权限不允许当前关注状态", "The recipient does not allow a DM from you.");
}

QList<DetailRow> detailRows(const DMPermissionResult &result, bool english) {
  QList<DetailRow> rows{
      {choose(english, "你已关注对方", "You follow the recipient"), yesNo(result.followStatus, english)},
      {choose(english, "对方关注你", "The recipient follows you"), yesNo(result.followerStatus, english)},
  };
  if (!result.canMessageFollowStatusList.isEmpty()) {
    QStringList numbers;
    for (qint64 status : result.canMessageFollowStatusList) numbers << QString::number(status);
    rows.append({choose(english, "对方允许的私信关系", "Allowed follow statuses"), numbers.join(QStringLiteral(", "))});
  }
  if (result.banned)
    rows.append({choose(english, "账号状态", "Account status"), choose(english, "已被 TikTok 封禁", "Banned by TikTok")});
  if (result.blocked)
    rows.append(
        {choose(english, "账号关系", "Account relation"), choose(english, "对方已屏蔽你", "Blocked by the recipient")});
  return rows;
}

}  // namespace dm_permission_dialog

DMPermissionDialog::DMPermissionDialog(DMPermissionResult result, bool english, QObject *parent)
    : QObject(parent), _result(std::move(result)), _english(english) {}

QString DMPermissionDialog::pick(const char *zh, const char *en) const {
  return QString::fromUtf8(_english ? en : zh);
}

QString DMPermissionDialog::title() const {
  return _result.banned ? pick("对方账号已被封禁", "The recipient account is banned")
                        : pick("无法发起私信", "Cannot start a DM");
}

QVariantList DMPermissionDialog::rows() const {
  QVariantList list;
  for (const auto &row : dm_permission_dialog::detailRows(_result, _english))
    list.append(QVariantMap{{QStringLiteral("label"), row.label}, {QStringLiteral("value"), row.value}});
  return list;
}

QString DMPermissionDialog::cacheNote() const {
  if (!_result.cached) return {};
  return pick("该结果来自本地检测缓存；关注关系变化后可重新发起私信触发复检。",
              "This result came from the local cache. Follow the recipient or retry later to re-check.");
}

QString DMPermissionDialog::advice() const {
  if (_result.banned)
    return pick("对方账号已被 TikTok 封禁，无法接收私信。请更换接收人，或等待对方在 TikTok App 内申诉恢复。不要重复点击发送。",
                "The recipient is banned by TikTok and cannot receive DMs. Use another recipient, or wait until the "
                "ban is lifted through TikTok. Do not keep retrying.");
  return pick("建议先关注/互关对方，或更换一个允许接收私信的账号。不要重复点击发送。",
              "Follow or mutually follow the recipient, or use another account that is allowed to send. Do not keep "
              "retrying.");
}

QString DMPermissionDialog::buttonLabel() const { return pick("知道了", "Got it"); }

QCoro::Task<void> showDMPermissionBlockedDialog(const QObject *context, DMPermissionResult result) {
  WindowRuntime *runtime = DialogHelper::runtimeOf(context);
  if (!runtime) co_return;
  auto *dialog = new DMPermissionDialog(std::move(result), AppStrings::isEnglish(runtime));
  co_await DialogHelper::of(*runtime).showPanelUntilClosed(
      QStringLiteral("features/chat/dialogs/DMPermissionDialog.qml"), dialog, true);
}
