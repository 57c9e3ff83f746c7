#pragma once

#include <QAbstractListModel>
#include <QtQml/qqmlparserstatus.h>
#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <exception>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/models/notification_center.h"
#include "features/notices/notice_rules.h"

class MessageProvider;
class NotificationCenterModel;
class TikTokNoticeProvider;
class Timer;
class WindowRuntime;

// The loaded pages of the activity feed, as feed cards (time texts worked out when a page
// is applied and on each refresh of the list's clock).
class NotificationFeedModel : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the notification centre")
  Q_PROPERTY(int count READ count NOTIFY countChanged)
 public:
  enum Role { CategoryRole = Qt::UserRole + 1, TitleRole, PreviewRole, TimeTextRole, IsReadRole, IconRole, ColorRole };
  using QAbstractListModel::QAbstractListModel;
  int rowCount(const QModelIndex &parent = QModelIndex()) const override { return parent.isValid() ? 0 : int(_items.size()); }
  QVariant data(const QModelIndex &index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;
  int count() const { return int(_items.size()); }
  const QList<notice_rules::FeedItem> &items() const { return _items; }
  void replace(const QList<notice_rules::FeedItem> &items, const QDateTime &now);
  void append(const QList<notice_rules::FeedItem> &items, const QDateTime &now);

 signals:
  void countChanged();

 private:
  QList<notice_rules::FeedItem> _items;
  QStringList _times;
};

// The title-bar bell (MessageNotificationWidget) and its dropdown, the notification
// centre: the badge, the grouped mode's sync summary, the paged activity feed
// (GET /cs-workstation/chat/feed, 20 a page, by category and cursor), refresh, mark all
// read and the jumps to the home screen. One per title bar; it keeps no notice data of its
// own except the loaded feed pages, which survive closing and reopening the dropdown.
//
// Rules kept here:
// - The badge follows only the total it is given ("" at 0, "99+" above 99).
// - Only the latest feed request (by serial, with its category still selected) may change
//   the feed, show its failure or clear the loading mark.
// - A feed or preview item of a TikTok account opens the home screen on that item's own
//   account first (then the selected conversation's, then the active one).
// - Manual refreshes do not overlap; the automatic one runs after the first frame and
//   every 300 s on the window's clock.
// - Nothing that waits touches the centre after it went away; no failure escapes.
class MessageNotificationState : public QObject, public QQmlParserStatus {
  Q_OBJECT
  QML_ELEMENT
  Q_INTERFACES(QQmlParserStatus)
  // The notification-centre overview's total of unhandled alerts (the host binds it).
  Q_PROPERTY(int totalUnread READ totalUnread WRITE setTotalUnread NOTIFY totalChanged)
  Q_PROPERTY(QString badgeText READ badgeText NOTIFY totalChanged)
  Q_PROPERTY(QString headerSubtitle READ headerSubtitle NOTIFY totalChanged)
  Q_PROPERTY(bool autoStart MEMBER _autoStart)
  Q_PROPERTY(bool dropdownOpen READ dropdownOpen NOTIFY dropdownChanged)
  Q_PROPERTY(bool showUnifiedFeed READ showUnifiedFeed NOTIFY feedChanged)
  Q_PROPERTY(QString feedCategory READ feedCategory NOTIFY feedChanged)
  Q_PROPERTY(bool feedLoading READ feedLoading NOTIFY feedChanged)
  Q_PROPERTY(bool hasMore READ hasMore NOTIFY feedChanged)
  Q_PROPERTY(QString feedUnreadText READ feedUnreadText NOTIFY feedChanged)
  Q_PROPERTY(NotificationFeedModel *feed READ feed CONSTANT)
  Q_PROPERTY(bool isRefreshing READ isRefreshing NOTIFY refreshingChanged)
  Q_PROPERTY(QStringList syncEntrances READ syncEntrances NOTIFY syncChanged)
  Q_PROPERTY(bool syncHasError READ syncHasError NOTIFY syncChanged)
  Q_PROPERTY(bool syncShown READ syncShown NOTIFY syncChanged)
  Q_PROPERTY(QString syncTooltip READ syncTooltip NOTIFY syncChanged)
  // The grouped mode's sections: the window's notification-centre overview.
  Q_PROPERTY(NotificationCenterModel *overview READ overview NOTIFY overviewChanged)

 public:
  static constexpr int kAutoRefreshMs = 300'000;

  explicit MessageNotificationState(QObject *parent = nullptr);
  ~MessageNotificationState() override;
  void classBegin() override {}
  void componentComplete() override;
  void setRuntime(WindowRuntime *runtime) { _runtime = runtime; }
  void bind(TikTokNoticeProvider *notices, MessageProvider *messages);

  int totalUnread() const { return _total; }
  void setTotalUnread(int total);
  QString badgeText() const { return notice_rules::bellBadgeText(_total); }
  QString headerSubtitle() const;
  bool dropdownOpen() const { return _open; }
  bool showUnifiedFeed() const { return _showUnifiedFeed; }
  QString feedCategory() const { return _feedCategory; }
  bool feedLoading() const { return _feedLoading; }
  bool hasMore() const { return _feedNextCursor.has_value(); }
  std::optional<QString> nextCursor() const { return _feedNextCursor; }
  QString feedUnreadText() const;
  NotificationFeedModel *feed() const { return _feed; }
  bool isRefreshing() const { return _isRefreshing; }
  QStringList syncEntrances() const { return _syncEntrances; }
  bool syncHasError() const { return !_syncError.isEmpty(); }
  bool syncShown() const { return !_syncEntrances.isEmpty() || !_syncError.isEmpty(); }
  QString syncTooltip() const;
  int autoRefreshes() const { return _autoRefreshes; }
  NotificationCenterModel *overview() const;

  Q_INVOKABLE void toggleDropdown();
  Q_INVOKABLE void closeDropdown();
  Q_INVOKABLE void showGrouped();
  Q_INVOKABLE void showFeed();
  Q_INVOKABLE void chooseCategory(const QString &key);
  Q_INVOKABLE void loadMore();
  Q_INVOKABLE void refresh();
  Q_INVOKABLE void markAllRead();
  Q_INVOKABLE void openWorkspace();
  Q_INVOKABLE void tapFeedItem(int row);
  Q_INVOKABLE void updateSyncSummary();
  // A preview row of the grouped mode was pressed: the row of that section's model.
  Q_INVOKABLE void tapPreview(const QString &section, int row);
  // The preview row's presentation (see notice_rules) and relative time (the centre's rule).
  Q_INVOKABLE QString previewIcon(const QString &section, const QString &kind) const;
  Q_INVOKABLE QString previewColor(const QString &section, const QString &kind) const;
  Q_INVOKABLE QString previewMeta(const QString &section, const QString &accountName, const QString &senderName) const;
  Q_INVOKABLE QString previewTime(qint64 timeMs) const;
  Q_INVOKABLE QString sectionIcon(const QString &section) const;

  QCoro::Task<void> loadFeed(bool refresh);
  QCoro::Task<void> runRefresh();
  QCoro::Task<void> runMarkAllRead();
  QCoro::Task<void> runFeedItemTap(notice_rules::FeedItem item);
  QCoro::Task<void> runPreviewTap(NotificationCenterPreviewItem item);
  // The account a jump to the TikTok section opens: the first non-blank of the item's
  // own account, the selected conversation's and the active one.
  QString jumpAccount(const QString &itemAccountId) const;
  void openHome(const QString &noticeId, const QString &section, bool open, const QString &preferredAccountId);

 signals:
  void totalChanged();
  void dropdownChanged();
  void feedChanged();
  void refreshingChanged();
  void syncChanged();
  void overviewChanged();
  // A "dm" card opened its conversation in the account: the screen that hosts the centre
  // shows that account's chat (the conversation is open behind any other view).
  void conversationOpened(const QString &accountId);

 private:
  WindowRuntime *runtime() const;
  static QCoro::Task<void> markTikTokRead(QPointer<MessageNotificationState> centre,
                                          QPointer<TikTokNoticeProvider> store, QString id, QString account);
  QCoro::Task<void> loadMessages();
  void toast(bool success, const QString &text);
  void reportFailure(const QString &source, const std::exception &e);

  WindowRuntime *_runtime = nullptr;
  QPointer<TikTokNoticeProvider> _notices;
  QPointer<MessageProvider> _messages;
  QMetaObject::Connection _noticeConnection;
  std::unique_ptr<Timer> _refreshTimer;
  bool _autoStart = true;
  int _autoRefreshes = 0;

  int _total = 0;
  bool _open = false;
  bool _isRefreshing = false;
  bool _showUnifiedFeed = false;
  bool _feedLoading = false;
  QString _feedCategory = QStringLiteral("all");
  quint64 _feedRequestSerial = 0;
  std::optional<QString> _feedNextCursor;
  qint64 _feedUnreadTotal = 0;
  NotificationFeedModel *_feed;
  QStringList _syncEntrances;
  QString _syncError;
};
