#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

class WindowRuntime;

// QML singleton (one per engine) with the small helpers every account view shares: the
// proxy text with its credentials masked, the TikTok profile address, opening it (https
// only) and copying text through the window's DesktopActionsPort, the avatar address, and
// the ready-to-show texts of the detail popover and the context menu, in the UI language.
//
// `account` arguments are the maps of AccountsListModel.get(row). The functions whose texts
// QML binds to take Qt.uiLanguage as `uiLanguage` (ignored), so the bindings follow a
// language switch.
class AccountViewHelpers : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  explicit AccountViewHelpers(WindowRuntime *runtime, QObject *parent = nullptr);
  static AccountViewHelpers *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

  Q_INVOKABLE QString maskProxy(const QString &proxy) const;
  // A region as the backend names it ("美国"), in the UI language.
  Q_INVOKABLE QString areaLabel(const QString &areaName, const QString &uiLanguage = {}) const;
  // The regions of the filter drawer in the order of their shown labels.
  Q_INVOKABLE QStringList areasInShownOrder(const QStringList &areaNames, const QString &uiLanguage = {}) const;
  // "" when the handle gives no usable address.
  Q_INVOKABLE QString profileUrl(const QString &handle) const;
  // Opens the profile page in the system browser; false when there is no usable https
  // address or the system refused it.
  Q_INVOKABLE bool openProfile(const QString &handle);
  Q_INVOKABLE void copyText(const QString &text);

  // The address to load an account picture from, "" when there is none worth loading.
  Q_INVOKABLE QString avatarUrl(const QString &value) const;

  // Copies `value` and confirms with a success toast "已复制<label>: <value>".
  Q_INVOKABLE void copyLabelled(const QString &label, const QString &value);

  // The detail popover's derived texts: area, proxy (masked), fingerprint, lastLogin ("" when
  // absent), typeLabel, statusLabel, statusKey, unreadBadge, notificationBadge ("" for 0),
  // unreadCount, notificationCount (plain integers as text), stats (list of label, value,
  // icon, color).
  Q_INVOKABLE QVariantMap detailTexts(const QVariantMap &account, const QString &uiLanguage = {}) const;

  // The context menu: its entries (value, label, icon, color, hint, enabled, dividerBefore)
  // and header subtitle for the permissions {canViewAccountInfo, canEditAccountInfo,
  // canUpdateAccountProfile}; the warning for a chosen entry whose permission is missing
  // ("" when it may run).
  Q_INVOKABLE QVariantList menuEntries(const QVariantMap &account, const QVariantMap &permissions,
                                       const QString &uiLanguage = {}) const;
  Q_INVOKABLE QString menuSubtitle(const QVariantMap &account, const QVariantMap &permissions,
                                   const QString &uiLanguage = {}) const;
  Q_INVOKABLE QString menuDeniedWarning(const QString &value, const QVariantMap &permissions) const;
  // Copies the TikTok ID and confirms with "已复制 TikTok ID: @<id>".
  Q_INVOKABLE void copyTiktokId(const QString &tiktokId);

  // The accent colours the account views name by key (green, orange, amber, red, pink,
  // teal, indigo, blue, cyan, purple, grey), tuned for the light or the dark theme.
  Q_INVOKABLE QColor accentColor(const QString &key, bool dark) const;

 private:
  QPointer<WindowRuntime> _runtime;
};
