#pragma once

#include <QtQml/qqmlparserstatus.h>
#include <QtQml/qqmlregistration.h>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/providers/message_provider.h"
#include "relationship_models.h"
#include "relationship_rules.h"

// The state of one relationship section (one per account and host; the hosts create a new
// one for another account): the current tab, the applied search text, how many member pages
// each tab shows, the load-more guard, the member actions in flight, and what the card
// shows, selected from the window's MessageProvider. It listens to the provider's change
// notice and rebuilds its rows and figures only when something it shows changed (the
// provider replaces a page or summary whenever it loads one).
//
// Paging: each member tab keeps its own page counter, so a tab change never leaves the
// footer looking at a page of another tab; a submitted or cleared search starts every tab
// at one page again. A counter never points past the pages loaded without a gap.
//
// Failures: page loads end quietly (the provider keeps the page error, shown while no
// member is on screen); the forced summary reload ends quietly too; "Mark visitors read"
// shows an error toast; a member action shows the DM-permission dialog on a refusal and a
// snack bar on any other failure. Nothing escapes to the window's failure handler.
class RelationshipSectionState : public QObject, public QQmlParserStatus {
  Q_OBJECT
  QML_ELEMENT
  Q_INTERFACES(QQmlParserStatus)
  Q_PROPERTY(MessageProvider *messageProvider READ messageProvider WRITE setMessageProvider NOTIFY inputsChanged)
  Q_PROPERTY(QString accountId READ accountId WRITE setAccountId NOTIFY inputsChanged)
  Q_PROPERTY(bool compact MEMBER _compact NOTIFY inputsChanged)
  Q_PROPERTY(bool inSheet READ inSheet WRITE setInSheet NOTIFY inputsChanged)

  Q_PROPERTY(int currentTab READ currentTab NOTIFY viewChanged)
  Q_PROPERTY(QStringList tabLabels READ tabLabels NOTIFY inputsChanged)
  Q_PROPERTY(QString searchText READ searchText NOTIFY viewChanged)
  Q_PROPERTY(QString searchHint READ searchHint NOTIFY viewChanged)
  Q_PROPERTY(int pageSize READ pageSize NOTIFY inputsChanged)
  Q_PROPERTY(int loadedPageCount READ loadedPageCount NOTIFY viewChanged)
  Q_PROPERTY(bool loadingMore READ loadingMore NOTIFY viewChanged)
  Q_PROPERTY(int placeholderRows READ placeholderRows NOTIFY inputsChanged)

  Q_PROPERTY(bool summaryPlaceholder READ summaryPlaceholder NOTIFY viewChanged)
  Q_PROPERTY(int recentCount READ recentCount NOTIFY viewChanged)
  Q_PROPERTY(bool recentHighlighted READ recentHighlighted NOTIFY viewChanged)
  Q_PROPERTY(double followers READ followers NOTIFY viewChanged)
  Q_PROPERTY(double following READ following NOTIFY viewChanged)
  Q_PROPERTY(double mutuals READ mutuals NOTIFY viewChanged)
  Q_PROPERTY(double visitors READ visitors NOTIFY viewChanged)
  Q_PROPERTY(double unreadVisitors READ unreadVisitors NOTIFY viewChanged)
  Q_PROPERTY(bool markVisitorsEnabled READ markVisitorsEnabled NOTIFY viewChanged)

  // "recentList", "recentEmpty", "loading", "error", "empty" or "members".
  Q_PROPERTY(QString contentState READ contentState NOTIFY viewChanged)
  Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY viewChanged)
  Q_PROPERTY(QString emptyMessage READ emptyMessage NOTIFY viewChanged)
  Q_PROPERTY(bool footerShown READ footerShown NOTIFY viewChanged)
  Q_PROPERTY(bool footerLoading READ footerLoading NOTIFY viewChanged)
  Q_PROPERTY(RelationshipMemberModel *members READ members CONSTANT)
  Q_PROPERTY(RecentConversationModel *recent READ recent CONSTANT)

  Q_PROPERTY(QString snackText READ snackText NOTIFY snackChanged)
  Q_PROPERTY(int snackSerial READ snackSerial NOTIFY snackChanged)

 public:
  explicit RelationshipSectionState(QObject *parent = nullptr);
  ~RelationshipSectionState() override;

  void classBegin() override {}
  void componentComplete() override;

  MessageProvider *messageProvider() const { return _provider; }
  void setMessageProvider(MessageProvider *provider);
  const QString &accountId() const { return _accountId; }
  void setAccountId(const QString &accountId);
  bool inSheet() const { return _inSheet; }
  void setInSheet(bool inSheet);

  int currentTab() const { return int(_tab); }
  QStringList tabLabels() const;
  const QString &searchText() const { return _searchText; }
  QString searchHint() const { return relationship_rules::searchHint(_tab); }
  int pageSize() const { return relationship_rules::pageSize(_inSheet); }
  int loadedPageCount() const;
  bool loadingMore() const { return _loadingMore; }
  int placeholderRows() const { return relationship_rules::placeholderRows(_compact); }

  bool summaryPlaceholder() const { return _view.summaryLoading && !_view.summary; }
  int recentCount() const { return int(_view.conversations.size()); }
  bool recentHighlighted() const { return _recentUnread > 0; }
  qint64 followers() const { return _view.summary ? _view.summary->followers : 0; }
  qint64 following() const { return _view.summary ? _view.summary->following : 0; }
  qint64 mutuals() const { return _view.summary ? _view.summary->mutuals : 0; }
  qint64 visitors() const { return _view.summary ? _view.summary->visitors : 0; }
  qint64 unreadVisitors() const { return _view.summary ? _view.summary->unreadVisitors : 0; }
  bool markVisitorsEnabled() const { return unreadVisitors() > 0 && !_markingVisitors; }

  const QString &contentState() const { return _contentState; }
  QString emptyTitle() const;
  QString emptyMessage() const;
  bool footerShown() const;
  bool footerLoading() const { return _view.currentPageLoading; }
  RelationshipMemberModel *members() const { return _members; }
  RecentConversationModel *recent() const { return _recent; }
  const QString &snackText() const { return _snackText; }
  int snackSerial() const { return _snackSerial; }

  // The loads of the first frame: the current tab (nothing on the recent tab) and the counts,
  // both from the cache when held.
  Q_INVOKABLE void start();
  // A settled change of the selected tab.
  Q_INVOKABLE void selectTab(int index);
  // Enter in the search field: applies the trimmed text and reloads, bypassing caches.
  Q_INVOKABLE void submitSearch(const QString &text);
  Q_INVOKABLE void clearSearch();
  Q_INVOKABLE void markVisitorsRead();
  // The quick action of a member row: opens its conversation or has one created.
  Q_INVOKABLE void startConversation(int row);
  // A tap on a member row: opens its existing conversation (nothing without one).
  Q_INVOKABLE void openMember(int row);
  // A tap on a recent row.
  Q_INVOKABLE void openRecent(int row);
  // The member list moved: loads the next page when at most 220 px from the end.
  Q_INVOKABLE void listScrolled(double maxExtent, double offset);
  // The member list was laid out: loads the next page while it does not fill its height.
  Q_INVOKABLE void listLaidOut(double maxExtent, double offset);

  // For tests: the member action keys in flight.
  const QSet<QString> &pendingActionKeys() const { return _pendingKeys; }

 signals:
  void inputsChanged();
  void viewChanged();
  void snackChanged();
  void conversationOpened();
  // A page arrived: the view reports its geometry through listLaidOut after laying out.
  void fillCheckRequested();

 private:
  // What one build shows, selected from the provider. Pages are told apart by their member
  // list's storage: the provider stores a new page object with every load.
  // Holding the page's (shared) member list keeps its storage alive, so a later page can
  // never take the same address.
  struct PageId {
    QList<RelationshipMemberSnapshot> members;
    bool hasMore = false;
    bool operator==(const PageId &o) const {
      return members.constData() == o.members.constData() && members.size() == o.members.size() &&
             hasMore == o.hasMore;
    }
  };
  struct Snapshot {
    std::optional<RelationshipPanelSummarySnapshot> summary;
    bool summaryLoading = false;
    std::optional<PageId> firstPage;
    std::optional<PageId> currentPage;
    bool firstPageLoading = false;
    bool currentPageLoading = false;
    std::optional<QString> firstPageError;
    QList<Conversation> conversations;
    bool sameAs(const Snapshot &o) const;
  };

  Snapshot select() const;
  // Rebuilds what the card shows; `force` also when the snapshot is unchanged (a change of
  // this state rather than of the provider's).
  void refresh(bool force = false);
  void rebuildMembers();
  void rebuildRecent();
  std::optional<RelationshipPanelTab> panelTab() const { return relationship_rules::panelTabOf(_tab); }
  int &counterOf(relationship_rules::SectionTab tab);
  void clampCounter();
  void showSnack(const QString &text);

  QCoro::Task<void> loadCurrentTab(bool force);
  QCoro::Task<void> loadMore();
  QCoro::Task<void> runMemberAction(RelationshipMemberSnapshot member);
  QCoro::Task<void> runMarkVisitorsRead();
  QCoro::Task<void> loadSummary(bool force);

  QPointer<MessageProvider> _provider;
  QMetaObject::Connection _providerListener;
  QString _accountId;
  bool _compact = false;
  bool _inSheet = false;
  bool _complete = false;
  bool _started = false;

  relationship_rules::SectionTab _tab = relationship_rules::SectionTab::recent;
  QString _searchText;
  QHash<int, int> _pageCounters;  // tab -> pages shown, 1 when absent
  quint64 _searchGeneration = 0;
  bool _loadingMore = false;
  bool _markingVisitors = false;
  QSet<QString> _pendingKeys;

  Snapshot _view;
  bool _hasView = false;
  qint64 _recentUnread = 0;
  QString _contentState = QStringLiteral("recentEmpty");
  RelationshipMemberModel *_members = nullptr;
  RecentConversationModel *_recent = nullptr;
  QString _snackText;
  int _snackSerial = 0;
};
