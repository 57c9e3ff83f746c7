#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QVariantList>
#include <QVariantMap>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/models/chat_user_profile.h"
#include "core/models/conversation.h"
#include "core/models/conversation_groups.h"

class AuthProvider;
class MessageProvider;
class Timer;

// What the conversation pane's header and the conversation context menu do, for one chat
// workspace:
//
// - the quick filters (their counts, selection and the 620 ms highlight of the filter just
//   chosen) and the choice of a filter, which the provider stores and reloads even when it
//   is already selected;
// - the search: the workspace's copy of the search text, a submission handed to the
//   provider 260 ms after the last of a burst (a closing workspace drops a pending one),
//   clearing, and the texts of the search button and the active-search banner;
// - the folded pane's filter button (tooltip lines, badge, tint) and its menu's choices;
// - the context menu of a conversation: the record, profile and groups are captured when
//   the menu opens and the entries decided from them; a choice runs against that record,
//   with the delete right read again at the moment of the choice. Every action shows its
//   outcome as a toast; no failure leaves a slot.
//
// Its timers run on the message holder's window clock. Its texts are said in the UI language,
// and again when the window's language changes.
class ConversationListActions : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
  Q_MOC_INCLUDE("core/providers/message_provider.h")
  Q_MOC_INCLUDE("core/providers/auth_provider.h")
  Q_PROPERTY(MessageProvider *messageProvider READ messageProvider WRITE setMessageProvider NOTIFY inputsChanged)
  Q_PROPERTY(AuthProvider *authProvider READ authProvider WRITE setAuthProvider NOTIFY inputsChanged)
  Q_PROPERTY(QString accountId READ accountId WRITE setAccountId NOTIFY inputsChanged)
  // The listed conversations' numbers, handed in by the pane.
  Q_PROPERTY(int listedCount READ listedCount WRITE setListedCount NOTIFY inputsChanged)
  Q_PROPERTY(qreal unreadTotal READ unreadTotal WRITE setUnreadTotal NOTIFY inputsChanged)
  // ---- filters and search ----
  Q_PROPERTY(QVariantList quickFilters READ quickFilters NOTIFY quickFiltersChanged)
  Q_PROPERTY(QString pulsingFilterValue READ pulsingFilterValue NOTIFY pulseChanged)
  Q_PROPERTY(QString searchQuery READ searchQuery NOTIFY viewChanged)
  Q_PROPERTY(bool searching READ searching NOTIFY viewChanged)
  Q_PROPERTY(QString searchText READ searchText NOTIFY searchTextChanged)
  Q_PROPERTY(QString searchTooltip READ searchTooltip NOTIFY viewChanged)
  Q_PROPERTY(QString searchBanner READ searchBanner NOTIFY viewChanged)
  Q_PROPERTY(int searchUpdates READ searchUpdates NOTIFY searchTextChanged)
  // ---- the folded pane ----
  Q_PROPERTY(QString collapsedTooltip READ collapsedTooltip NOTIFY viewChanged)
  Q_PROPERTY(QString collapsedBadge READ collapsedBadge NOTIFY viewChanged)
  Q_PROPERTY(bool collapsedActive READ collapsedActive NOTIFY viewChanged)
  Q_PROPERTY(QString collapsedAccent READ collapsedAccent NOTIFY viewChanged)
  Q_PROPERTY(QVariantList collapsedMenu READ collapsedMenu NOTIFY viewChanged)
  // ---- the context menu ----
  Q_PROPERTY(bool contextMenuOpen READ contextMenuOpen NOTIFY contextMenuChanged)
  Q_PROPERTY(QVariantMap contextHeader READ contextHeader NOTIFY contextMenuChanged)
  Q_PROPERTY(QVariantList contextEntries READ contextEntries NOTIFY contextMenuChanged)

 public:
  static constexpr int kPulseMs = 620;
  static constexpr int kSearchDebounceMs = 260;

  explicit ConversationListActions(QObject *parent = nullptr);
  ~ConversationListActions() override;

  MessageProvider *messageProvider() const { return _mp; }
  void setMessageProvider(MessageProvider *p);
  AuthProvider *authProvider() const { return _auth; }
  void setAuthProvider(AuthProvider *p);
  QString accountId() const { return _accountId; }
  void setAccountId(const QString &id);
  void classBegin() override {}
  void componentComplete() override;
  int listedCount() const { return _listedCount; }
  void setListedCount(int count);
  qreal unreadTotal() const { return _unreadTotal; }
  void setUnreadTotal(qreal total);

  QVariantList quickFilters() const { return _quickFilters; }
  QString pulsingFilterValue() const { return _pulsingFilterValue; }
  QString searchQuery() const;
  bool searching() const { return !searchQuery().isEmpty(); }
  QString searchText() const { return _searchText; }
  QString searchTooltip() const;
  QString searchBanner() const;
  int searchUpdates() const { return _searchUpdates; }

  QString collapsedTooltip() const;
  QString collapsedBadge() const;
  bool collapsedActive() const;
  QString collapsedAccent() const;
  QVariantList collapsedMenu() const;

  bool contextMenuOpen() const { return _menu.has_value(); }
  QVariantMap contextHeader() const;
  QVariantList contextEntries() const;

  // A quick filter or a filter of the folded menu: highlights it and selects it.
  Q_INVOKABLE void chooseFilter(const QString &value);
  Q_INVOKABLE bool isPulsing(const QString &value) const { return !value.isEmpty() && value == _pulsingFilterValue; }
  // The search dialog's answer (trimmed; empty clears), handed over after the debounce.
  Q_INVOKABLE void submitSearch(const QString &text);
  // Clears the search when the workspace's copy holds text.
  Q_INVOKABLE void clearSearch();
  // A value of the folded pane's menu; "" (dismissed) does nothing.
  Q_INVOKABLE void chooseCollapsedMenu(const QString &value);

  // Captures the conversation for its context menu; false when it is not listed.
  Q_INVOKABLE bool openContextMenu(const QString &conversationId);
  // The menu's answer ("" when it closed without a choice); the menu closes.
  Q_INVOKABLE void chooseContextMenu(const QString &identifier);
  // The answer as a coroutine (tests and the QML entry above); completes once the chosen
  // action was started, or finished for the group moves.
  QCoro::Task<void> runContextChoice(QString identifier);

 signals:
  void inputsChanged();
  void viewChanged();
  void quickFiltersChanged();
  void pulseChanged();
  void searchTextChanged();
  void contextMenuChanged();
  // The shell opens the search dialog (with the provider's search text) or the group editor.
  void searchDialogRequested();
  void createGroupRequested();
  // The conversation of a context menu's "open".
  void conversationOpened(const QString &conversationId);

 private:
  struct MenuCapture {
    Conversation conversation;
    std::optional<ChatUserProfileSnapshot> profile;
    QString accountId;
    QList<ConversationGroup> groups;
    std::optional<ConversationCustomGroupSummary> currentGroup;
    bool canDelete = false;
    QString avatar;
  };

  void rewire();
  void viewUpdated();
  // The texts again, in the language just switched to.
  void retranslate();
  QVariantList computeQuickFilters() const;
  ConversationFilterSelection selection() const;
  std::unique_ptr<Timer> makeTimer();
  QCoro::Task<void> togglePin(Conversation conversation);
  QCoro::Task<void> assignGroup(Conversation conversation, QString groupId);
  QCoro::Task<void> removeGroup(Conversation conversation);
  QCoro::Task<void> deleteConversation(QString accountId, Conversation conversation);

  QPointer<MessageProvider> _mp;
  QPointer<AuthProvider> _auth;
  QMetaObject::Connection _mpConnection;
  QString _accountId;
  int _listedCount = 0;
  qreal _unreadTotal = 0;

  QVariantList _quickFilters;
  QString _pulsingFilterValue;
  std::unique_ptr<Timer> _pulseTimer;
  QString _searchText;
  QString _lastSyncedSearchQuery;
  QString _pendingSearch;
  std::unique_ptr<Timer> _searchTimer;
  int _searchUpdates = 0;

  std::optional<MenuCapture> _menu;
};
