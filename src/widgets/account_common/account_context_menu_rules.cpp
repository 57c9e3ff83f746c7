#include "widgets/account_common/account_context_menu_rules.h"

#include "core/utils/account_display.h"

namespace account_menu {

using account_display::tr2;

QList<Entry> entries(const AccountState &a, const Permissions &p, bool english) {
  const bool hasTiktokId = !a.tiktokId.trimmed().isEmpty();
  QList<Entry> list;
  list.append({QStringLiteral("open"), tr2(english, "打开聊天界面", "Open chat"), QStringLiteral("open_in_new"),
               QStringLiteral("primary"), QStringLiteral("Enter"), a.isLoggedIn, false});
  list.append({QStringLiteral("pin"),
               a.isPinned ? tr2(english, "取消顶置", "Unpin") : tr2(english, "顶置会话", "Pin conversation"),
               a.isPinned ? QStringLiteral("pin_filled") : QStringLiteral("pin"),
               a.isPinned ? QStringLiteral("amber") : QStringLiteral("grey"), QStringLiteral("Ctrl+P"), true, false});
  list.append({QStringLiteral("editProfile"), tr2(english, "编辑账号信息", "Edit account info"),
               QStringLiteral("edit_note"), QStringLiteral("primary"), QString(), a.isLoggedIn && p.canEditAccountInfo,
               true});
  list.append({QStringLiteral("refresh"), tr2(english, "更新资料", "Refresh profile"), QStringLiteral("refresh"),
               QStringLiteral("secondary"), QStringLiteral("F5"), a.isLoggedIn && p.canUpdateAccountProfile, false});
  list.append({QStringLiteral("refreshDmCredential"), tr2(english, "刷新私信连接", "Refresh DM connection"),
               QStringLiteral("sync"), QStringLiteral("teal"), QString(), a.hasCookie, false});
  list.append({QStringLiteral("copy"), tr2(english, "复制信息", "Copy info"), QStringLiteral("copy"),
               QStringLiteral("grey"), QStringLiteral("Ctrl+C"), p.canViewAccountInfo, true});
  list.append({QStringLiteral("copyId"), tr2(english, "复制 TikTok ID", "Copy TikTok ID"), QStringLiteral("tag"),
               QStringLiteral("grey"), QString(), p.canViewAccountInfo && hasTiktokId, false});
  for (Entry &e : list)
    if (!e.enabled) e.hint.clear();
  return list;
}

QString headerSubtitle(const AccountState &a, const Permissions &p, bool english) {
  if (!p.canViewAccountInfo) return tr2(english, "账号信息受限", "Account info restricted");
  if (!a.tiktokId.isEmpty()) return QStringLiteral("@") + a.tiktokId;
  return a.email;
}

QString deniedWarning(const QString &value, const Permissions &p, bool english) {
  if (value == QLatin1String("editProfile") && !p.canEditAccountInfo)
    return tr2(english, "暂无编辑账号信息权限", "No permission to edit account information.");
  if (value == QLatin1String("refresh") && !p.canUpdateAccountProfile)
    return tr2(english, "暂无更新账号资料权限", "No permission to update account profile.");
  if ((value == QLatin1String("copy") || value == QLatin1String("copyId")) && !p.canViewAccountInfo)
    return tr2(english, "暂无查看账号信息权限", "No permission to view account information.");
  return {};
}

}  // namespace account_menu
