/*
 * Builds the display-field and preset tables and decides the small questions around them with free
 * functions that keep no state between calls. Field keys tie the tables together: the presets and
 * the toggle work on the same key strings that the option table defines. Lists come in by const
 * reference and results go back as new values, so storing a changed list is up to the caller. An
 * auto-start change takes two steps, first reduced to an outcome, then turned into its toast text.
 */
#include "features/settings/settings_sheet_rules.h"

#include <QCoreApplication>
#include <QSet>

namespace settings_sheet {

namespace {
// Gives the free functions here a tr() under the translation context "SettingsSheet"; catalogue
// entries are looked up by that name, so renaming it loses them.
struct Text {
  Q_DECLARE_TR_FUNCTIONS(SettingsSheet)
};
}  // namespace

// Built anew on each call, so tr() runs again and the labels follow a language switch; a static
// list would freeze them.
QList<DisplayOption> displayOptions() {
  return {
      {QStringLiteral("name"), Text::tr("账号名称"), Text::tr("展示主账号名"), QStringLiteral("person")},
      {QStringLiteral("alias"), Text::tr("账号别名"), Text::tr("展示 @ 别名"), QStringLiteral("at")},
      {QStringLiteral("accountType"), Text::tr("账号类型"), Text::tr("展示企业/个人"), QStringLiteral("building")},
      {QStringLiteral("messageCount"), Text::tr("未读消息"), Text::tr("展示未读数"), QStringLiteral("mail_unread")},
      {QStringLiteral("dmCount"), Text::tr("私信发送量"), Text::tr("展示发送计数"), QStringLiteral("send")},
      {QStringLiteral("tiktokProfile"), Text::tr("TikTok主页"), Text::tr("展示主页入口"), QStringLiteral("open_in_new")},
      {QStringLiteral("area"), Text::tr("地区"), Text::tr("展示归属地区"), QStringLiteral("globe")},
      {QStringLiteral("labelName"), Text::tr("分组标签"), Text::tr("展示业务分组"), QStringLiteral("tag")},
      {QStringLiteral("status"), Text::tr("在线状态"), Text::tr("展示在线/离线"), QStringLiteral("dot")},
      {QStringLiteral("proxy"), Text::tr("代理状态"), Text::tr("展示代理配置"), QStringLiteral("shield")},
      {QStringLiteral("fingerprint"), Text::tr("指纹状态"), Text::tr("展示指纹配置"), QStringLiteral("fingerprint")},
      {QStringLiteral("autograph"), Text::tr("个性签名"), Text::tr("展示账号签名"), QStringLiteral("quote")},
      {QStringLiteral("email"), Text::tr("邮箱"), Text::tr("展示绑定邮箱"), QStringLiteral("mail")},
      {QStringLiteral("tkId"), QStringLiteral("TikTok ID"), Text::tr("展示平台 ID"), QStringLiteral("badge")},
  };
}

QStringList allDisplayKeys() {
  QStringList keys;
  for (const DisplayOption &o : displayOptions()) keys << o.key;
  return keys;
}

// "detailed" repeats all the option keys by hand in its own order, so a new option must be added
// there too, or selecting everything stops matching it.
QList<DisplayPreset> displayPresets() {
  return {
      {QStringLiteral("minimal"), Text::tr("简洁模式"), Text::tr("仅显示名称和状态，聚焦核心信息"),
       {QStringLiteral("name"), QStringLiteral("status")}},
      {QStringLiteral("standard"), Text::tr("标准模式"), Text::tr("显示常用信息（推荐）"),
       {QStringLiteral("name"), QStringLiteral("alias"), QStringLiteral("area"), QStringLiteral("labelName"),
        QStringLiteral("status"), QStringLiteral("messageCount"), QStringLiteral("dmCount")}},
      {QStringLiteral("detailed"), Text::tr("详细模式"), Text::tr("显示所有可用信息"),
       {QStringLiteral("name"), QStringLiteral("alias"), QStringLiteral("area"), QStringLiteral("labelName"),
        QStringLiteral("status"), QStringLiteral("messageCount"), QStringLiteral("accountType"), QStringLiteral("proxy"),
        QStringLiteral("fingerprint"), QStringLiteral("autograph"), QStringLiteral("email"), QStringLiteral("tkId"),
        QStringLiteral("tiktokProfile"), QStringLiteral("dmCount")}},
  };
}

bool presetSelected(const QStringList &current, const QStringList &preset) {
  const QSet<QString> wanted(preset.cbegin(), preset.cend());
  QSet<QString> seen;
  for (const QString &key : current)
    if (wanted.contains(key)) seen.insert(key);
  // A repeated key fails the first test: {name, name} against {name, status} gives 1 seen but 2
  // current. {status, name} gives 2, 2 and 2, so it matches.
  return seen.size() == current.size() && current.size() == preset.size();
}

QStringList toggledDisplay(const QStringList &current, const QString &key) {
  QStringList next = current;
  if (next.contains(key)) {
    next.removeAll(key);
    // Keeps the list from ending up empty: tapping "name" when it stands alone leaves {name}.
    if (next.isEmpty()) next << QStringLiteral("name");
  } else {
    next << key;
  }
  return next;
}

AutoStartOutcome autoStartOutcome(bool requested, bool applied, bool failed) {
  // Failure is tested first because the applied value doesn't count then, even if it equals the
  // request.
  if (failed) return AutoStartOutcome::Failed;
  return requested == applied ? AutoStartOutcome::Applied : AutoStartOutcome::Mismatch;
}

QString autoStartToast(AutoStartOutcome outcome, bool requested) {
  switch (outcome) {
    case AutoStartOutcome::Applied: return requested ? Text::tr("开机启动已开启") : Text::tr("开机启动已关闭");
    case AutoStartOutcome::Mismatch: return Text::tr("系统返回的开机启动状态与请求值不一致");
    case AutoStartOutcome::Failed: return Text::tr("更新开机启动失败");
  }
  // Reached only by a value outside the enumerators; without a default label, compilers can warn
  // when a new outcome lacks a case.
  return {};
}

bool soundMatches(const QString &label, const QString &description, const QString &search) {
  // Only the ends are trimmed; spaces inside the search must match as typed.
  const QString needle = search.trimmed().toLower();
  if (needle.isEmpty()) return true;
  return label.toLower().contains(needle) || description.toLower().contains(needle);
}

}  // namespace settings_sheet
