#pragma once

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QtQml/qqmlparserstatus.h>
#include <QtQml/qqmlregistration.h>
#include <memory>

#include <qcoro/qcorotask.h>

#include "core/models/cs_conversation_search_candidate.h"
#include "features/home/tiktok_workspace/search/conversation_search_candidate_model.h"

class MessageProvider;
class WindowRuntime;

// The state of the add-conversation search panel of one TikTok account: the keyword (kept
// normalised while the operator types), the search with its cancellation and generations,
// paging by the backend's next offset, the results merged by uid, and the follow and
// open-or-create actions of the result rows with their busy keys and toasts.
//
// A search runs only when asked (submit, Retry, load-more), never while typing. At most one
// search request runs: a new search cancels the running one ("superseded"), so do a keyword
// change ("keyword_changed"), clearing ("cleared") and closing ("panel_disposed"); a reply of
// an older generation is dropped. One instance per panel; nothing is shared between windows.
class ConversationSearchPanelState : public QObject, public QQmlParserStatus {
  Q_OBJECT
  QML_ELEMENT
  Q_INTERFACES(QQmlParserStatus)
  Q_PROPERTY(QString accountId READ accountId WRITE setAccountId NOTIFY accountChanged)
  Q_PROPERTY(bool compact MEMBER _compact NOTIFY compactChanged)

  Q_PROPERTY(QString keyword READ keyword NOTIFY searchChanged)
  Q_PROPERTY(bool canSearch READ canSearch NOTIFY searchChanged)
  Q_PROPERTY(QString hintText READ hintText NOTIFY searchChanged)
  Q_PROPERTY(bool hasSearched READ hasSearched NOTIFY searchChanged)
  Q_PROPERTY(bool isSearching READ isSearching NOTIFY searchChanged)
  Q_PROPERTY(bool isLoadingMore READ isLoadingMore NOTIFY searchChanged)
  Q_PROPERTY(bool hasMore READ hasMore NOTIFY searchChanged)
  Q_PROPERTY(qint64 nextOffset READ nextOffset NOTIFY searchChanged)
  Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY searchChanged)
  Q_PROPERTY(int searchGeneration READ searchGeneration NOTIFY searchChanged)
  // "start", "searching", "failed", "empty" or "results".
  Q_PROPERTY(QString resultState READ resultState NOTIFY searchChanged)
  Q_PROPERTY(bool footerVisible READ footerVisible NOTIFY searchChanged)
  Q_PROPERTY(bool submitBusy READ submitBusy NOTIFY searchChanged)
  Q_PROPERTY(ConversationSearchCandidateModel *candidates READ candidates CONSTANT)
  // The reason the last running search was cancelled with ("" before any).
  Q_PROPERTY(QString lastCancelReason READ lastCancelReason NOTIFY searchChanged)

  // The account card.
  Q_PROPERTY(QString accountName READ accountName NOTIFY accountChanged)
  Q_PROPERTY(QString accountHandle READ accountHandle NOTIFY accountChanged)
  Q_PROPERTY(QString accountAvatar READ accountAvatar NOTIFY accountChanged)
  Q_PROPERTY(QString accountArea READ accountArea NOTIFY accountChanged)

 public:
  static constexpr int kLoadMoreDistance = 220;
  static inline const QString kEntrySource = QStringLiteral("tk_account_card_add_conversation");

  explicit ConversationSearchPanelState(QObject *parent = nullptr);
  ~ConversationSearchPanelState() override;

  void classBegin() override {}
  void componentComplete() override;

  const QString &accountId() const { return _accountId; }
  void setAccountId(const QString &id);

  const QString &keyword() const { return _keyword; }
  bool canSearch() const;
  QString hintText() const;
  bool hasSearched() const { return _hasSearched; }
  bool isSearching() const { return _isSearching; }
  bool isLoadingMore() const { return _isLoadingMore; }
  bool hasMore() const { return _hasMore; }
  qint64 nextOffset() const { return _nextOffset; }
  const QString &errorMessage() const { return _errorMessage; }
  bool hasError() const { return _hasError; }
  int searchGeneration() const { return _searchGeneration; }
  QString resultState() const;
  bool footerVisible() const { return _candidates->count() > 0 && (_hasMore || _isLoadingMore); }
  bool submitBusy() const { return _isSearching && _candidates->count() == 0; }
  ConversationSearchCandidateModel *candidates() const { return _candidates; }
  const QString &lastCancelReason() const { return _lastCancelReason; }

  QString accountName() const;
  QString accountHandle() const;
  QString accountAvatar() const;
  QString accountArea() const;

  // A picture address the window may load for an avatar value ("" when none).
  Q_INVOKABLE QString avatarUrl(const QString &value) const;
  // The keyword field changed (every edit).
  Q_INVOKABLE void keywordEdited(const QString &text);
  // Enter or the Search button.
  Q_INVOKABLE void submit(const QString &text);
  // The field's clear button.
  Q_INVOKABLE void clear();
  // The error view's Retry: the first page again.
  Q_INVOKABLE void retry();
  // The list scrolled: `distanceToEnd` is what is left below the view, in logical pixels.
  Q_INVOKABLE void listScrolled(qreal distanceToEnd);
  Q_INVOKABLE void loadMoreIfNeeded();
  // The result row actions, by row.
  Q_INVOKABLE void follow(int row);
  Q_INVOKABLE void open(int row);
  // A tap on a card: opens only a candidate with an existing conversation.
  Q_INVOKABLE void cardTapped(int row);
  // The panel is going away: cancels the running search.
  Q_INVOKABLE void dispose();

  // Awaitable forms (tests, and the invokables above).
  QCoro::Task<void> performSearch(bool loadMore = false);
  QCoro::Task<void> handleCandidateFollow(CSConversationSearchCandidate candidate);
  QCoro::Task<void> handleCandidateAction(CSConversationSearchCandidate candidate);
  // The id of the account's latest conversation with the TikTok user `uid` ("" when none).
  static QString latestConversationWith(MessageProvider &messages, const QString &accountId, const QString &uid);
  // Page size of the relationship caches refreshed after a follow.
  int relationshipPageSize() const { return _compact ? 12 : 20; }

 signals:
  void accountChanged();
  void compactChanged();
  void searchChanged();
  // The field should show no text (after clear()).
  void keywordCleared();
  void conversationOpened();

 private:
  WindowRuntime *runtime() const;
  MessageProvider *messages() const;
  void cancelRunning(const QString &reason);
  void resetResults();
  void refreshExistingConversations(bool force = false);
  QCoro::Task<void> refreshRelationshipCachesAfterFollow();
  void replaceCandidateFollowRelation(const QString &uid, const CSConversationSearchFollowerRelation &relation);

  mutable QPointer<WindowRuntime> _runtime;
  QString _accountId;
  bool _compact = false;
  bool _disposed = false;

  QSet<QString> _openingKeys;
  QSet<QString> _followingKeys;
  // The running search request, when one runs.
  struct CancelHandle;
  std::shared_ptr<CancelHandle> _cancelToken;
  int _searchGeneration = 0;
  bool _hasSearched = false;
  bool _isSearching = false;
  bool _isLoadingMore = false;
  bool _hasMore = false;
  qint64 _nextOffset = 0;
  QString _keyword;
  QString _errorMessage;
  bool _hasError = false;
  QString _lastCancelReason;
  ConversationSearchCandidateModel *_candidates;
  QByteArray _conversationFingerprint;
  QMetaObject::Connection _messagesConnection;
  QMetaObject::Connection _accountsConnection;
};
