#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QSet>
#include <QStringList>
#include <QVariantMap>
#include <memory>

#include <qcoro/qcorotask.h>

#include "core/models/account.h"
#include "core/models/account_rules.h"
#include "core/providers/accounts_list_model.h"
#include "core/utils/shared_texts.h"

class AccountProvider;
class AuthProvider;
class SettingsProvider;
class Timer;
class TurnBudget;
class WindowRuntime;
class ZazIzoVIProvider;

// The account sidebar's state: the search text (applied 300 ms after the last change, on
// the window's clock) and the four filters over the store's display order, the counts the
// toolbar, drawer and footer show, the DM line values of the listed accounts (followed
// through a signature so that the frequent line notices only reach the cards when a shown
// value changed; a notice recomputes only the accounts the DM line holder names), and the
// actions of the cards, the list and the context menu against the
// account store and the DM line holder, with their toasts.
//
// The listed accounts live in `listModel`, an AccountsListModel fed with precise row
// changes, so a badge change repaints one card; a card's DM line values are its row's
// dmLine role, so a line change of one account repaints that card only.
class AccountSidebarModel : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
  Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
  Q_PROPERTY(QString searchQuery READ searchQuery NOTIFY filtersChanged)
  Q_PROPERTY(QString loginStatusFilter READ loginStatusFilter WRITE setLoginStatusFilter NOTIFY filtersChanged)
  Q_PROPERTY(QString statusFilter READ statusFilter WRITE setStatusFilter NOTIFY filtersChanged)
  Q_PROPERTY(QString accountTypeFilter READ accountTypeFilter WRITE setAccountTypeFilter NOTIFY filtersChanged)
  Q_PROPERTY(QString areaFilter READ areaFilter WRITE setAreaFilter NOTIFY filtersChanged)
  Q_PROPERTY(bool hasActiveFilter READ hasActiveFilter NOTIFY filtersChanged)
  Q_PROPERTY(int activeFilterCount READ activeFilterCount NOTIFY filtersChanged)
  Q_PROPERTY(AccountsListModel *listModel READ listModel CONSTANT)
  Q_PROPERTY(int filteredCount READ filteredCount NOTIFY listChanged)
  Q_PROPERTY(int pinnedCount READ pinnedCount NOTIFY listChanged)
  Q_PROPERTY(bool showDivider READ showDivider NOTIFY listChanged)
  Q_PROPERTY(bool reorderEnabled READ reorderEnabled NOTIFY listChanged)
  Q_PROPERTY(bool isLoading READ isLoading NOTIFY storeChanged)
  Q_PROPERTY(QString errorText READ errorText NOTIFY storeChanged)
  Q_PROPERTY(bool showSkeleton READ showSkeleton NOTIFY listChanged)
  Q_PROPERTY(bool showError READ showError NOTIFY listChanged)
  Q_PROPERTY(bool autoSortByActivity READ autoSortByActivity NOTIFY storeChanged)
  Q_PROPERTY(int totalCount READ totalCount NOTIFY storeChanged)
  Q_PROPERTY(int onlineCount READ onlineCount NOTIFY storeChanged)
  Q_PROPERTY(int offlineCount READ offlineCount NOTIFY storeChanged)
  Q_PROPERTY(QString onlineRate READ onlineRate NOTIFY storeChanged)
  Q_PROPERTY(QStringList availableAreas READ availableAreas NOTIFY storeChanged)
  Q_PROPERTY(QVariantMap statusCounts READ statusCounts NOTIFY storeChanged)
  Q_PROPERTY(QVariantMap typeCounts READ typeCounts NOTIFY storeChanged)
  Q_PROPERTY(QVariantMap areaCounts READ areaCounts NOTIFY storeChanged)
  Q_PROPERTY(QStringList displayOptions READ displayOptions NOTIFY displayOptionsChanged)
  Q_PROPERTY(int dmRevision READ dmRevision NOTIFY dmChanged)
  Q_PROPERTY(QString dmSignature READ dmSignature NOTIFY dmChanged)
  Q_PROPERTY(QString activeConversationAccountId READ activeConversationAccountId WRITE setActiveConversationAccountId
                 NOTIFY conversationChanged)
  Q_PROPERTY(bool isActiveConversationPeerDeactivated READ isActiveConversationPeerDeactivated WRITE
                 setActiveConversationPeerDeactivated NOTIFY conversationChanged)

 public:
  static constexpr int kSearchDebounceMs = 300;

  explicit AccountSidebarModel(QObject *parent = nullptr);
  ~AccountSidebarModel() override;

  void classBegin() override {}
  void componentComplete() override;

  const QString &searchText() const { return _searchText; }
  void setSearchText(const QString &text);
  QString searchQuery() const { return _filter.searchQuery; }
  QString loginStatusFilter() const { return _filter.loginStatus; }
  void setLoginStatusFilter(const QString &value);
  QString statusFilter() const { return _filter.status; }
  void setStatusFilter(const QString &value);
  QString accountTypeFilter() const { return _filter.accountType; }
  void setAccountTypeFilter(const QString &value);
  QString areaFilter() const { return _filter.area; }
  void setAreaFilter(const QString &value);
  bool hasActiveFilter() const { return _filter.hasActiveFilter(); }
  int activeFilterCount() const { return _filter.activeFilterCount(); }

  AccountsListModel *listModel() const { return _list.get(); }
  int filteredCount() const { return int(_list->rows().size()); }
  int pinnedCount() const { return _pinnedCount; }
  bool showDivider() const { return _pinnedCount > 0 && _pinnedCount < _list->rows().size(); }
  bool reorderEnabled() const;
  bool isLoading() const;
  QString errorText() const;
  bool showSkeleton() const;
  bool showError() const;
  bool autoSortByActivity() const;
  int totalCount() const { return int(_allAccounts().size()); }
  int onlineCount() const { return _footer.online; }
  int offlineCount() const { return _footer.total - _footer.online; }
  QString onlineRate() const { return _footer.rate; }
  QStringList availableAreas() const;
  QVariantMap statusCounts() const;
  QVariantMap typeCounts() const;
  QVariantMap areaCounts() const;
  QStringList displayOptions() const;
  int dmRevision() const { return _dmRevision; }
  // Built when read (the frequent line notices only keep the per-account parts current).
  const QString &dmSignature() const;
  // How many accounts' DM values were computed so far (diagnostics and tests).
  qint64 dmRowComputations() const { return _dmRowComputations; }
  // True while a walk over every listed account's DM values is spread over several turns.
  bool dmRecomputePending() const { return _dmRecompute.running; }
  // About 6 ms of work a turn on an ordinary machine (a status view costs some 30 us); two
  // cores shared with the backend and a sign-in's synchronisations took 190 us a view, and
  // 500 views a turn held the window for 95 to 115 ms.
  static constexpr int kDmRecomputeSlice = 200;
  // And at most this much of the window clock's time a turn (the first view always): on a
  // loaded machine 200 views took 15 to 38 ms.
  static constexpr int kDmTurnBudgetMs = 8;
  const QString &activeConversationAccountId() const { return _activeConversationAccountId; }
  void setActiveConversationAccountId(const QString &id);
  bool isActiveConversationPeerDeactivated() const { return _peerDeactivated; }
  void setActiveConversationPeerDeactivated(bool value);

  // The DM line values a card shows, under status, reason, message, line1RuntimeState and
  // line1LastError (empty texts when the account has no entry), and refreshing.
  Q_INVOKABLE QVariantMap dmEntry(const QString &accountId) const;
  // isCurrentUserDeactivated of a card.
  Q_INVOKABLE bool isPeerDeactivatedFor(const QString &accountId) const;
  // The account as the views see it (AccountsListModel::get of its row); empty when gone.
  Q_INVOKABLE QVariantMap accountMap(const QString &accountId) const;

  Q_INVOKABLE void clearAllFilters();
  Q_INVOKABLE void clearSearch();
  Q_INVOKABLE void toggleAutoSort();
  Q_INVOKABLE void retry();

  // ---- actions ----------------------------------------------------------------------
  Q_INVOKABLE void togglePin(const QString &accountId);
  // Positions in the listed accounts (pinned first), newIndex the final position.
  Q_INVOKABLE void reorder(int oldIndex, int newIndex);
  // Context-menu actions.
  Q_INVOKABLE void openChat(const QString &accountId);
  // True when the editor may open (otherwise the warning was shown).
  Q_INVOKABLE bool checkEditProfile();
  Q_INVOKABLE void profileEditFinished(bool saved);
  Q_INVOKABLE void refreshProfile(const QString &accountId);
  Q_INVOKABLE void refreshDmCredential(const QString &accountId);
  Q_INVOKABLE void copyInfo(const QString &accountId);

  // Awaitable forms (tests, and the invokables above run them detached).
  QCoro::Task<void> togglePinTask(QString accountId);
  QCoro::Task<void> reorderTask(int oldIndex, int newIndex);
  QCoro::Task<void> refreshProfileTask(QString accountId);
  QCoro::Task<void> refreshDmCredentialTask(QString accountId);

  // The listed accounts (the list model's rows).
  const QList<Account> &filteredAccounts() const { return _list->rows(); }
  // Resolves the window's state holders (done at component completion; tests may call it
  // after creating the object in C++).
  void attach();

 signals:
  void searchTextChanged();
  void filtersChanged();
  void listChanged();
  void storeChanged();
  void displayOptionsChanged();
  void dmChanged();
  void conversationChanged();
  // An account the operator chose to open (context menu "Open chat", normal-online only).
  void accountSelected(const QString &accountId);

 private:
  WindowRuntime *runtime() const;
  void _onStoreChanged();
  // A badge notice that follows the one seen last: the listed accounts it names take their
  // new records in their rows (one dataChanged each), nothing else moves. False when the
  // notice needs the full pass.
  bool _applyBadgeNotice();
  // The store's display order (empty without a store); read, not copied, so that the store
  // changes its badge records in place.
  const QList<Account> &_allAccounts() const;
  void _refilter();
  // One listed account's DM values.
  struct DmRow {
    QString piece;  // its part of the render signature
    SharedDmLine entry;  // shared with the list's row
  };
  // The account's values; only the piece when it equals `unchangedPiece` (nothing to update).
  DmRow _dmRowFor(const QString &trimmedId, const QString *unchangedPiece = nullptr);
  // Every listed account's values, after a notice that may concern them all. A long list is
  // walked kDmRecomputeSlice rows a turn, so that the window keeps drawing; a newer notice or
  // a new list starts the walk again from the top.
  void _recomputeDm();
  void _continueDmRecompute(quint64 generation);
  // A turn's share of the DM values' work: kDmRecomputeSlice views, kDmTurnBudgetMs.
  TurnBudget _dmTurnBudget() const;
  // After the listed accounts changed: values for the accounts new to the list only.
  void _syncDmRows();
  // Whether the listed accounts are those of the last DM pass, in its order, each row with its
  // values and no walk under way: a pass would change nothing.
  bool _dmRowsStand() const;
  void _onDmAccountsChanged(const QStringList &accountIds, bool all);
  void _dmValuesChanged();
  void _showBlockedTip(const Account &account);
  void _toast(const char *kind, const QString &text, int durationMs = 0);

  mutable QPointer<WindowRuntime> _runtime;
  QPointer<AccountProvider> _accounts;
  QPointer<AuthProvider> _auth;
  QPointer<SettingsProvider> _settings;
  QPointer<ZazIzoVIProvider> _dm;
  std::unique_ptr<AccountsListModel> _list;
  std::unique_ptr<Timer> _searchDebounce;
  std::shared_ptr<int> _alive = std::make_shared<int>(0);

  QString _searchText;
  account_rules::AccountFilter _filter;
  quint64 _storeNoticeSeen = 0;  // the store's change serial the list was made at
  int _pinnedCount = 0;
  account_rules::FooterStats _footer;
  // Trimmed id -> rows of the list model with that id.
  QMultiHash<QString, int> _filteredRows;
  QStringList _dmOrder;  // trimmed non-blank ids of the listed accounts, in order
  QHash<QString, DmRow> _dmRows;
  // The DM values' texts, one copy of each for every account that has it (a few words and
  // reasons recur over all accounts).
  SharedTexts _dmTexts;
  mutable QString _dmSignature;
  mutable bool _dmSignatureStale = false;
  qint64 _dmRowComputations = 0;
  // The walk of _recomputeDm: the next row, what it has seen and changed so far.
  struct DmRecompute {
    bool running = false;
    int next = 0;
    bool changed = false;
    QSet<QString> seen;
    QSet<QString> changedIds;  // an account listed twice is computed once; each of its rows follows
  } _dmRecompute;
  quint64 _dmRecomputeGeneration = 0;
  int _dmRevision = 0;
  QString _activeConversationAccountId;
  bool _peerDeactivated = false;
  bool _attached = false;
};
