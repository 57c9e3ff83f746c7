#pragma once

#include <QtQml/qqmlparserstatus.h>
#include <QtQml/qqmlregistration.h>
#include <QList>
#include <QObject>
#include <QPointer>
#include <boost/json/object.hpp>
#include <optional>

#include "core/models/account.h"
#include "core/models/conversation.h"
#include "tiktok_workspace_rules.h"

class AccountProvider;
class AuthProvider;
class MessageProvider;
class ZazIzoVIProvider;

// The state of the "tiktok" view of one home screen for as long as the view is shown. The
// QML view gives it the window's holders, the selected account id, the language and the
// width it has; it answers with what the view shows, already decided:
//
// - which screen: the permission notice (no can_view_messages), the loading placeholder
//   (accounts loading and none held, or not yet the selected one), the workspace (the
//   selected account is held) or the no-account notice with its three figures;
// - the layout: compact below 1388 px, wide from 1388 on; and the overview flag, hidden
//   when the state is made and kept across account changes and layout changes;
// - the account card's values: name, picture, TikTok id line, area and label pills, the
//   account-state and DM-line chips, the conversation, unread and alert figures and why
//   adding a conversation is refused;
// - the add-conversation entry: refused with a warning toast, else the search opens as a
//   dialog (wide) or a bottom sheet (compact) until it is closed.
//
// It recomputes on every notice of the holders and on the window's language change (its
// texts are said in the new language) but announces a change (`changed`) only
// when a value it shows differs, so the frequent notices of the conversation store and the
// DM line holder rebuild nothing unless they touch this account. The conversations are
// compared element by element by identity (records are replaced, never changed in place).
class TikTokWorkspaceState : public QObject, public QQmlParserStatus {
  Q_OBJECT
  QML_ELEMENT
  Q_INTERFACES(QQmlParserStatus)
  Q_MOC_INCLUDE("core/providers/message_provider.h")
  Q_MOC_INCLUDE("core/providers/tiktok_dm_provider.h")
  Q_MOC_INCLUDE("core/providers/auth_provider.h")
  Q_MOC_INCLUDE("core/providers/account_provider.h")
  // ---- inputs ----
  Q_PROPERTY(AccountProvider *accountProvider READ accountProvider WRITE setAccountProvider NOTIFY inputsChanged)
  Q_PROPERTY(AuthProvider *authProvider READ authProvider WRITE setAuthProvider NOTIFY inputsChanged)
  Q_PROPERTY(MessageProvider *messageProvider READ messageProvider WRITE setMessageProvider NOTIFY inputsChanged)
  Q_PROPERTY(ZazIzoVIProvider *dmLineProvider READ dmLineProvider WRITE setDmLineProvider NOTIFY inputsChanged)
  Q_PROPERTY(QString accountId READ accountId WRITE setAccountId NOTIFY inputsChanged)
  Q_PROPERTY(double availableWidth READ availableWidth WRITE setAvailableWidth NOTIFY inputsChanged)
  // ---- what the view shows ----
  // The layout has its own signal too: a layout made anew may change the figures meanwhile.
  Q_PROPERTY(QString view READ view NOTIFY layoutChanged)
  Q_PROPERTY(bool compact READ compact NOTIFY layoutChanged)
  Q_PROPERTY(bool overviewCollapsed READ overviewCollapsed NOTIFY overviewChanged)
  // Its own signal: what is made for one account is made anew only when the account changes,
  // and the making may change the other figures (which `changed` announces) meanwhile.
  Q_PROPERTY(QString shownAccountId READ shownAccountId NOTIFY shownAccountIdChanged)
  Q_PROPERTY(double emptyTotalAccounts READ emptyTotalAccounts NOTIFY changed)
  Q_PROPERTY(double emptyOnlineAccounts READ emptyOnlineAccounts NOTIFY changed)
  Q_PROPERTY(double emptyTotalUnread READ emptyTotalUnread NOTIFY changed)
  Q_PROPERTY(QString accountName READ accountName NOTIFY changed)
  Q_PROPERTY(QString accountAvatar READ accountAvatar NOTIFY changed)
  Q_PROPERTY(QString avatarInitial READ avatarInitial NOTIFY changed)
  Q_PROPERTY(QString tiktokIdLine READ tiktokIdLine NOTIFY changed)
  Q_PROPERTY(QString areaPill READ areaPill NOTIFY changed)
  Q_PROPERTY(QString labelPill READ labelPill NOTIFY changed)
  Q_PROPERTY(QString accountStateLabel READ accountStateLabel NOTIFY changed)
  Q_PROPERTY(QString accountStateTone READ accountStateTone NOTIFY changed)
  Q_PROPERTY(QString accountStateIcon READ accountStateIcon NOTIFY changed)
  Q_PROPERTY(QString dmStateLabel READ dmStateLabel NOTIFY changed)
  Q_PROPERTY(QString dmStateTone READ dmStateTone NOTIFY changed)
  Q_PROPERTY(QString dmStateIcon READ dmStateIcon NOTIFY changed)
  Q_PROPERTY(double conversationCount READ conversationCount NOTIFY changed)
  Q_PROPERTY(double unreadTotal READ unreadTotal NOTIFY changed)
  Q_PROPERTY(double alertCount READ alertCount NOTIFY changed)
  Q_PROPERTY(QString addDisabledReason READ addDisabledReason NOTIFY changed)
  // The compact relationship deck: the cached follower and visitor counts (0 when none) and
  // whether unread visitors exist.
  Q_PROPERTY(double deckFollowers READ deckFollowers NOTIFY changed)
  Q_PROPERTY(double deckVisitors READ deckVisitors NOTIFY changed)
  Q_PROPERTY(bool deckUnreadVisitors READ deckUnreadVisitors NOTIFY changed)
  // The deck's counts are loading and none is held: the deck shows its placeholder.
  Q_PROPERTY(bool deckLoading READ deckLoading NOTIFY changed)
  // "" while no search is open, else "dialog" or "sheet"; the account it searches for.
  Q_PROPERTY(QString searchHost READ searchHost NOTIFY searchChanged)
  Q_PROPERTY(QString searchAccountId READ searchAccountId NOTIFY searchChanged)
  // How often `changed` was announced (diagnostics, tests and benchmarks).
  Q_PROPERTY(int revision READ revision NOTIFY changed)

 public:
  explicit TikTokWorkspaceState(QObject *parent = nullptr);
  ~TikTokWorkspaceState() override;

  void classBegin() override {}
  // Follows the window's language (the texts it holds are said again after a switch).
  void componentComplete() override;

  AccountProvider *accountProvider() const { return _accounts; }
  void setAccountProvider(AccountProvider *provider);
  AuthProvider *authProvider() const { return _auth; }
  void setAuthProvider(AuthProvider *provider);
  MessageProvider *messageProvider() const { return _messages; }
  void setMessageProvider(MessageProvider *provider);
  ZazIzoVIProvider *dmLineProvider() const { return _dm; }
  void setDmLineProvider(ZazIzoVIProvider *provider);
  const QString &accountId() const { return _accountId; }
  void setAccountId(const QString &id);
  double availableWidth() const { return _availableWidth; }
  void setAvailableWidth(double width);

  QString view() const { return tiktok_workspace::viewName(_shown.view); }
  bool compact() const { return _shown.compact; }
  bool overviewCollapsed() const { return _overviewCollapsed; }
  const QString &shownAccountId() const { return _shown.accountId; }
  qint64 emptyTotalAccounts() const { return _shown.figures.totalAccounts; }
  qint64 emptyOnlineAccounts() const { return _shown.figures.onlineAccounts; }
  qint64 emptyTotalUnread() const { return _shown.figures.totalUnread; }
  const QString &accountName() const { return _shown.name; }
  const QString &accountAvatar() const { return _shown.avatar; }
  const QString &avatarInitial() const { return _shown.initial; }
  const QString &tiktokIdLine() const { return _shown.idLine; }
  const QString &areaPill() const { return _shown.areaPill; }
  const QString &labelPill() const { return _shown.labelPill; }
  const QString &accountStateLabel() const { return _shown.accountState.label; }
  const QString &accountStateTone() const { return _shown.accountState.tone; }
  const QString &accountStateIcon() const { return _shown.accountState.icon; }
  const QString &dmStateLabel() const { return _shown.dmState.label; }
  const QString &dmStateTone() const { return _shown.dmState.tone; }
  const QString &dmStateIcon() const { return _shown.dmState.icon; }
  qint64 conversationCount() const { return _shown.conversationCount; }
  qint64 unreadTotal() const { return _shown.unreadTotal; }
  qint64 alertCount() const { return _shown.alertCount; }
  const QString &addDisabledReason() const { return _shown.addDisabledReason; }
  qint64 deckFollowers() const { return _shown.deckFollowers; }
  qint64 deckVisitors() const { return _shown.deckVisitors; }
  bool deckUnreadVisitors() const { return _shown.deckUnreadVisitors; }
  bool deckLoading() const { return _shown.deckLoading; }
  const QString &searchHost() const { return _searchHost; }
  const QString &searchAccountId() const { return _searchAccountId; }
  int revision() const { return _revision; }

  // Hides or shows the overview (both layouts).
  Q_INVOKABLE void toggleOverview();
  // The add-conversation entry: reads the operator's permissions once; a refusal shows
  // its reason as a warning toast and opens nothing (false). Otherwise opens the search
  // for the shown account as a bottom sheet in the compact layout and as a dialog in the
  // wide one (true). Nothing happens while a search is open.
  Q_INVOKABLE bool openConversationSearch();
  Q_INVOKABLE void closeConversationSearch();
  // Reloads the shown account's conversation list (the store then selects a conversation
  // as opened by the operator); not awaited, a failure is the store's to report.
  Q_INVOKABLE void refreshConversations();
  // Loads the shown account's relationship counts for the compact deck (cached ones stay
  // until the reply); not awaited, a failure leaves the deck at its cached counts.
  Q_INVOKABLE void loadRelationshipCounts();

  // Geometry of the view and its hosts (pure rules, for the QML).
  Q_INVOKABLE double overviewHandleX(bool collapsed) const { return tiktok_workspace::overviewHandleX(collapsed); }
  // QML passes Qt.uiLanguage (ignored) so that the texts are asked again after a language switch.
  Q_INVOKABLE QString overviewHandleTooltip(bool collapsed, const QString &language = {}) const {
    Q_UNUSED(language)
    return tiktok_workspace::overviewHandleTooltip(collapsed);
  }
  Q_INVOKABLE QString overviewHandleLabel(bool collapsed, const QString &language = {}) const {
    Q_UNUSED(language)
    return tiktok_workspace::overviewHandleLabel(collapsed);
  }
  Q_INVOKABLE double sheetHeight(double availableHeight, double windowHeight) const {
    return availableHeight * tiktok_workspace::sheetHeightFactor(windowHeight);
  }
  Q_INVOKABLE double dialogWidth(double windowWidth, double windowHeight) const {
    return tiktok_workspace::dialogContentSize(windowWidth, windowHeight).width;
  }
  Q_INVOKABLE double dialogHeight(double windowWidth, double windowHeight) const {
    return tiktok_workspace::dialogContentSize(windowWidth, windowHeight).height;
  }
  Q_INVOKABLE QString infoMetricText(const QString &label, qint64 value) const {
    return tiktok_workspace::infoMetricText(label, value);
  }

 signals:
  void inputsChanged();
  void changed();
  void shownAccountIdChanged();
  void layoutChanged();
  void overviewChanged();
  void searchChanged();

 private:
  // Everything the view shows for one build.
  struct Shown {
    tiktok_workspace::WorkspaceView view = tiktok_workspace::WorkspaceView::permission;
    bool compact = true;
    QString accountId;
    tiktok_workspace::EmptySelectionFigures figures;
    QString name, avatar, initial, idLine, areaPill, labelPill;
    tiktok_workspace::StateChip accountState, dmState;
    qint64 conversationCount = 0, unreadTotal = 0, alertCount = 0;
    QString addDisabledReason;
    qint64 deckFollowers = 0, deckVisitors = 0;
    bool deckUnreadVisitors = false;
    bool deckLoading = false;
    bool operator==(const Shown &) const = default;
  };
  template <typename T>
  void rebind(QPointer<T> &slot, T *provider);
  void recompute();
  bool sameConversations(const QList<Conversation> &list) const;

  QPointer<AccountProvider> _accounts;
  QPointer<AuthProvider> _auth;
  QPointer<MessageProvider> _messages;
  QPointer<ZazIzoVIProvider> _dm;
  QString _accountId;
  double _availableWidth = 0;

  bool _overviewCollapsed = true;
  Shown _shown;
  // The conversations the unread and conversation figures were taken from.
  QList<Conversation> _conversations;
  QString _conversationsAccountId;
  QString _searchHost;
  QString _searchAccountId;
  int _revision = 0;
};
