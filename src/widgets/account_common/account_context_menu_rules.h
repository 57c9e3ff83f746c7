#pragma once

#include <QList>
#include <QString>

// The account context menu's entries and the permission each chosen entry needs, as pure
// functions over the account's state and the operator's permissions. Texts are in the UI
// language.
namespace account_menu {

struct Permissions {
  bool canViewAccountInfo = false;
  bool canEditAccountInfo = false;
  bool canUpdateAccountProfile = false;
};

struct AccountState {
  bool isLoggedIn = false;
  bool isPinned = false;
  bool hasCookie = false;  // a non-blank session cookie is stored for the account
  QString tiktokId;
  QString email;
};

struct Entry {
  QString value;  // open, pin, editProfile, refresh, refreshDmCredential, copy, copyId
  QString label;
  QString icon;   // icon name of the account views' icon set
  QString color;  // colour key: primary, secondary, teal, amber, grey
  QString hint;   // shortcut label ("" when none or when disabled)
  bool enabled = true;
  bool dividerBefore = false;
};

// The seven entries, in menu order, fixed when the menu opens.
QList<Entry> entries(const AccountState &account, const Permissions &permissions);

// The header's second line: "@" + TikTok ID, else the e-mail; the restricted text without
// the view permission.
QString headerSubtitle(const AccountState &account, const Permissions &permissions);

// The permission a chosen entry needs at the moment of the choice. Returns the warning
// text when it is missing, "" when the action may run.
QString deniedWarning(const QString &value, const Permissions &permissions);

}  // namespace account_menu
