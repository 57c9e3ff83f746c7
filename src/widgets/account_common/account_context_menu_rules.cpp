/*
 * Works out an account's context menu from its state and the operator's permissions: the entries,
 * the header's second line and the warning for a refused action. The functions keep no state and
 * share the entry values, such as "refresh", as keys, so a renamed entry must be renamed in
 * deniedWarning() too.
 */
#include "widgets/account_common/account_context_menu_rules.h"

#include <QCoreApplication>

namespace account_menu {

namespace {
// Gives the free functions below a tr() with the translation context "AccountMenu".
struct Text {
  Q_DECLARE_TR_FUNCTIONS(AccountMenu)
};
}  // namespace

QList<Entry> entries(const AccountState &a, const Permissions &p) {
  // An ID made only of spaces counts as missing and disables "copyId".
  const bool hasTiktokId = !a.tiktokId.trimmed().isEmpty();
  QList<Entry> list;
  list.append({QStringLiteral("open"), Text::tr("打开聊天界面"), QStringLiteral("open_in_new"),
               QStringLiteral("primary"), QStringLiteral("Enter"), a.isLoggedIn, false});
  list.append({QStringLiteral("pin"), a.isPinned ? Text::tr("取消顶置") : Text::tr("顶置会话"),
               a.isPinned ? QStringLiteral("pin_filled") : QStringLiteral("pin"),
               a.isPinned ? QStringLiteral("amber") : QStringLiteral("grey"), QStringLiteral("Ctrl+P"), true, false});
  list.append({QStringLiteral("editProfile"), Text::tr("编辑账号信息"), QStringLiteral("edit_note"),
               QStringLiteral("primary"), QString(), a.isLoggedIn && p.canEditAccountInfo, true});
  list.append({QStringLiteral("refresh"), Text::tr("更新资料"), QStringLiteral("refresh"), QStringLiteral("secondary"),
               QStringLiteral("F5"), a.isLoggedIn && p.canUpdateAccountProfile, false});
  list.append({QStringLiteral("refreshDmCredential"), Text::tr("刷新私信连接"), QStringLiteral("sync"),
               QStringLiteral("teal"), QString(), a.hasCookie, false});
  list.append({QStringLiteral("copy"), Text::tr("复制信息"), QStringLiteral("copy"), QStringLiteral("grey"),
               QStringLiteral("Ctrl+C"), p.canViewAccountInfo, true});
  list.append({QStringLiteral("copyId"), Text::tr("复制 TikTok ID"), QStringLiteral("tag"), QStringLiteral("grey"),
               QString(), p.canViewAccountInfo && hasTiktokId, false});
  // A disabled entry shows no shortcut: when logged out, "open" loses "Enter" and "refresh" loses
  // "F5".
  for (Entry &e : list)
    if (!e.enabled) e.hint.clear();
  return list;
}

QString headerSubtitle(const AccountState &a, const Permissions &p) {
  // Checked first, so neither the ID nor the email shows without the view permission.
  if (!p.canViewAccountInfo) return Text::tr("账号信息受限");
  if (!a.tiktokId.isEmpty()) return QStringLiteral("@") + a.tiktokId;
  return a.email;
}

QString deniedWarning(const QString &value, const Permissions &p) {
  if (value == QLatin1String("editProfile") && !p.canEditAccountInfo) return Text::tr("暂无编辑账号信息权限");
  if (value == QLatin1String("refresh") && !p.canUpdateAccountProfile) return Text::tr("暂无更新账号资料权限");
  if ((value == QLatin1String("copy") || value == QLatin1String("copyId")) && !p.canViewAccountInfo)
    return Text::tr("暂无查看账号信息权限");
  // Empty means no permission is missing; an entry disabled for another reason, such as being
  // logged out, gets no warning here.
  return {};
}

}  // namespace account_menu
