/*
 * Connects a QML dropdown to two providers and one paged web feed. The providers arrive through
 * bind, called by the host or by componentComplete; from then on, presses and timer ticks enter
 * through plain methods that start coroutines with runDetached. Those coroutines write their
 * results into the members and emit the signal that covers the affected group of properties. Feed
 * replies are parsed by notice_rules, checked against a request serial and then put into
 * NotificationFeedModel. A coroutine can outlive the object, so code that resumes after a wait
 * tests a QPointer before it touches a member.
 */
#include "message_notification_state.h"

#include <QCoreApplication>
#include <exception>

#include "core/navigation/app_navigator.h"
#include "core/providers/message_provider.h"
#include "core/providers/notification_center_models.h"
#include "core/providers/settings_provider.h"
#include "core/providers/tiktok_notice_provider.h"
#include "core/services/api_service.h"
#include "core/utils/app_exception.h"
#include "core/utils/async.h"
#include "core/utils/clock.h"
#include "core/utils/crash_hook.h"
#include "core/utils/toast_helper.h"
#include "core/window/window_runtime.h"
#include "features/notices/notice_read_mark.h"
#include "features/notices/notice_rules.h"
#include "features/notices/notice_time_format.h"

namespace {

// The order of the list is the priority. Blank texts count as empty and the winner comes back
// trimmed: {"  ", " a1 ", "a2"} gives "a1". With nothing usable the result is an empty string.
QString firstNonEmpty(std::initializer_list<QString> texts) {
  for (const QString &s : texts)
    if (!s.trimmed().isEmpty()) return s.trimmed();
  return {};
}

// The category strings are the ones runFeedItemTap branches on. An unknown category still gets a
// bell here, though a tap on it opens nothing.
QString feedIcon(const QString &category) {
  if (category == QLatin1String("dm")) return QStringLiteral("chat");
  if (category == QLatin1String("tiktok")) return QStringLiteral("heart");
  if (category == QLatin1String("system")) return QStringLiteral("megaphone");
  return QStringLiteral("bell_ring");
}

// Returns a colour role name, not a colour value. Its cases mirror feedIcon, so a new category
// needs an entry in both.
QString feedColor(const QString &category) {
  if (category == QLatin1String("dm")) return QStringLiteral("primary");
  if (category == QLatin1String("tiktok")) return QStringLiteral("error");
  if (category == QLatin1String("system")) return QStringLiteral("tertiary");
  return QStringLiteral("secondary");
}


}  // namespace

// A preview row's read mark, started without waiting: its failure is told while the centre
// still exists (the write has queued its retry).
QCoro::Task<void> MessageNotificationState::markTikTokRead(QPointer<MessageNotificationState> centre,
                                                          QPointer<TikTokNoticeProvider> store, QString id,
                                                          QString account) {
  // Runs as a static coroutine on its own copies, so the write can go on after the centre is
  // destroyed. Only the store is required; the centre is looked at again just for the toast.
  if (!store) co_return;
  try {
    auto write = store->markRead(id, account);
    co_await std::move(write);
  } catch (const std::exception &e) {
    qWarning("notification centre: TikTok read mark failed: %s", e.what());
    if (centre)
      centre->toast(false, QCoreApplication::translate("NoticeTexts", "TikTok 通知标记失败，未读状态已保留并将自动重试。",
                                                       "one alert"));
  }
}

// ---- feed model -----------------------------------------------------------------------------

QVariant NotificationFeedModel::data(const QModelIndex &index, int role) const {
  // A view may still ask for a row that a reset has removed, and at() must not be called out of
  // range.
  if (!index.isValid() || index.row() >= _items.size()) return {};
  const notice_rules::FeedItem &item = _items.at(index.row());
  switch (role) {
    case CategoryRole: return item.category;
    case TitleRole: return item.title;
    case PreviewRole: return item.preview;
    // The text was fixed when the row was added, so it does not age by itself; a later replace
    // works it out again.
    case TimeTextRole: return _times.value(index.row());
    case IsReadRole: return item.isRead;
    case IconRole: return feedIcon(item.category);
    case ColorRole: return feedColor(item.category);
    default: return {};
  }
}

QHash<int, QByteArray> NotificationFeedModel::roleNames() const {
  return {{CategoryRole, "category"}, {TitleRole, "title"},   {PreviewRole, "preview"}, {TimeTextRole, "timeText"},
          {IsReadRole, "isRead"},     {IconRole, "feedIcon"}, {ColorRole, "feedColor"}};
}

// Resets the whole model, so views drop their row state. Both lists are rebuilt together because
// data() reads _times by the row number of _items. An empty list clears the feed, and then the
// given time is not used.
void NotificationFeedModel::replace(const QList<notice_rules::FeedItem> &items, const QDateTime &now) {
  beginResetModel();
  _items.clear();
  _times.clear();
  for (const auto &item : items) {
    _items.append(item);
    _times.append(notice_time::centreRelativeTime(now, item.occurredAt));
  }
  endResetModel();
  emit countChanged();
}

// Adds a page below the loaded rows without a reset, which lets a view keep its place. An empty
// page returns early, since it would give a last row before the first.
void NotificationFeedModel::append(const QList<notice_rules::FeedItem> &items, const QDateTime &now) {
  if (items.isEmpty()) return;
  // Both row numbers are inclusive and must be announced before the lists grow: with 20 rows
  // loaded and 5 more coming, the range is 20 to 24.
  beginInsertRows({}, int(_items.size()), int(_items.size() + items.size()) - 1);
  for (const auto &item : items) {
    _items.append(item);
    _times.append(notice_time::centreRelativeTime(now, item.occurredAt));
  }
  endInsertRows();
  emit countChanged();
}

// ---- state ----------------------------------------------------------------------------------

MessageNotificationState::MessageNotificationState(QObject *parent)
    : QObject(parent), _feed(new NotificationFeedModel(this)) {}

// QObject would drop this connection only in its own destructor, after the members that the lambda
// reads are gone.
MessageNotificationState::~MessageNotificationState() { disconnect(_noticeConnection); }

// A runtime given through setRuntime wins; otherwise it is looked up from this object on each
// call. The result can be null, so callers test it.
WindowRuntime *MessageNotificationState::runtime() const {
  return _runtime ? _runtime : WindowRuntime::fromObject(this);
}

// QML calls this once the initial property values are set, which is why autoStart can be read
// here. Without a runtime neither the providers nor the timer are set up.
void MessageNotificationState::componentComplete() {
  WindowRuntime *rt = runtime();
  if (!rt) return;
  // Providers bound earlier by the host are kept.
  if (!_notices) {
    bind(&rt->service<TikTokNoticeProvider>(), rt->find<MessageProvider>());
  }
  if (!_autoStart) return;
  _refreshTimer = rt->clock().createTimer();
  _refreshTimer->setInterval(kAutoRefreshMs);
  // The same callback serves the timer and the first run, and the pointer guards both. The counter
  // goes up when a run starts, whatever its outcome.
  QPointer<MessageNotificationState> self(this);
  auto autoRefresh = [self] {
    if (!self) return;
    ++self->_autoRefreshes;
    runDetached(self->loadMessages(), QStringLiteral("notices.centre.autoRefresh"));
  };
  connect(_refreshTimer.get(), &Timer::timeout, this, autoRefresh);
  _refreshTimer->start();
  // A zero delay lets the current event finish first; without this call the first load would wait
  // a full 300 s interval.
  rt->clock().singleShot(0, this, autoRefresh);
}

// May be called again with other providers. The old connection is cut first, or a replaced
// provider would keep updating the summary.
void MessageNotificationState::bind(TikTokNoticeProvider *notices, MessageProvider *messages) {
  disconnect(_noticeConnection);
  _notices = notices;
  // Compared before the assignment, so binding the same message provider again does not make QML
  // rebuild the overview.
  const bool overviewMoved = _messages != messages;
  _messages = messages;
  if (overviewMoved) emit overviewChanged();
  if (notices)
    _noticeConnection = connect(notices, &TikTokNoticeProvider::changed, this, [this] {
      // Changes that arrive while the dropdown is closed are skipped; toggleDropdown catches up by
      // updating the summary itself.
      if (_open) updateSyncSummary();
    });
  updateSyncSummary();
}

// An unchanged total emits nothing, so the badge and subtitle bindings are not evaluated again for
// it.
void MessageNotificationState::setTotalUnread(int total) {
  if (_total == total) return;
  _total = total;
  emit totalChanged();
}

QString MessageNotificationState::headerSubtitle() const {
  if (_total < 1) return notice_rules::noticeText(QT_TRANSLATE_NOOP("NoticeTexts", "所有提醒均已处理"));
  return notice_rules::noticeText(QT_TRANSLATE_NOOP("NoticeTexts", "当前共有 %1 条未处理提醒")).arg(_total);
}

QString MessageNotificationState::feedUnreadText() const {
  return notice_rules::noticeText(QT_TRANSLATE_NOOP("NoticeTexts", "%1 未读")).arg(_feedUnreadTotal);
}

QString MessageNotificationState::syncTooltip() const {
  // A sync error takes the place of the usual explanation.
  if (!_syncError.isEmpty()) return _syncError;
  return notice_rules::noticeText(QT_TRANSLATE_NOOP("NoticeTexts", "来自线路1最新通知（入口/活动/新粉丝/系统）"));
}

// Rebuilds both values from the active account's snapshot. They start empty, so a missing provider
// or snapshot clears what was shown before. Of several fetch errors only the first is kept.
void MessageNotificationState::updateSyncSummary() {
  QStringList entrances;
  QString error;
  if (_notices && _messages) {
    if (const auto snapshot = _notices->syncSnapshot(_messages->activeAccountId().trimmed())) {
      entrances = notice_rules::entranceLabelsOf(*snapshot);
      if (!snapshot->fetchErrors.isEmpty()) error = snapshot->fetchErrors.first();
    }
  }
  // The provider's signal may bring nothing new for this account; QML hears only of a real
  // difference.
  if (entrances == _syncEntrances && error == _syncError) return;
  _syncEntrances = entrances;
  _syncError = error;
  emit syncChanged();
}

void MessageNotificationState::toast(bool success, const QString &text) {
  if (WindowRuntime *rt = runtime()) success ? ToastHelper::of(*rt).success(text) : ToastHelper::of(*rt).error(text);
}

// The cast is on a pointer, so another exception type gives null instead of throwing. The toast is
// shown in both cases.
void MessageNotificationState::reportFailure(const QString &source, const std::exception &e) {
  // A ready-to-show failure is the operator's business; anything else goes to the crash log too.
  if (!dynamic_cast<const AppException *>(&e)) crash::report(source, exceptionText(e));
  toast(false, displayText(exceptionText(e)));
}

// Null until a message provider is bound; overviewChanged tells QML to read it again.
NotificationCenterModel *MessageNotificationState::overview() const {
  return _messages ? _messages->notificationCenterModel() : nullptr;
}

QString MessageNotificationState::previewIcon(const QString &section, const QString &kind) const {
  return notice_rules::previewIcon(section, kind);
}

QString MessageNotificationState::previewColor(const QString &section, const QString &kind) const {
  return notice_rules::previewColor(section, kind);
}

QString MessageNotificationState::previewMeta(const QString &section, const QString &accountName,
                                              const QString &senderName) const {
  return notice_rules::previewMeta(section, accountName, senderName);
}

QString MessageNotificationState::previewTime(qint64 timeMs) const {
  WindowRuntime *rt = runtime();
  // The window's clock is preferred, so these texts agree with the feed's times; the system time
  // is the fallback.
  const QDateTime now = rt ? rt->clock().now() : QDateTime::currentDateTime();
  return notice_time::centreRelativeTime(now, QDateTime::fromMSecsSinceEpoch(timeMs).toLocalTime());
}

QString MessageNotificationState::sectionIcon(const QString &section) const {
  return notice_rules::sectionCardIcon(section);
}

// ---- dropdown -------------------------------------------------------------------------------

void MessageNotificationState::toggleDropdown() {
  if (_open) {
    closeDropdown();
    return;
  }
  // Set before the loads start, because the provider's change handler ignores updates while _open
  // is false.
  _open = true;
  emit dropdownChanged();
  updateSyncSummary();
  if (_notices) runDetached(_notices->refresh(false), QStringLiteral("notices.centre.open"));
  runDetached(loadMessages(), QStringLiteral("notices.centre.open"));
}

void MessageNotificationState::closeDropdown() {
  if (!_open) return;
  _open = false;
  emit dropdownChanged();
}

// Only switches the view: the loaded rows, category and cursor stay as they are.
void MessageNotificationState::showGrouped() {
  if (!_showUnifiedFeed) return;
  _showUnifiedFeed = false;
  emit feedChanged();
}

// Loads the first page even when the feed is already showing. Rows from an earlier visit stay
// visible until the reply replaces them.
void MessageNotificationState::showFeed() {
  _showUnifiedFeed = true;
  emit feedChanged();
  runDetached(loadFeed(true), QStringLiteral("notices.centre.feed"));
}

// The new category must be stored before loadFeed, which copies it at its start. The cursor
// belongs to the old category's list, so it is dropped along with the rows.
void MessageNotificationState::chooseCategory(const QString &key) {
  if (key == _feedCategory) return;
  _feedCategory = key;
  _feedNextCursor.reset();
  _feed->replace({}, QDateTime());
  emit feedChanged();
  runDetached(loadFeed(true), QStringLiteral("notices.centre.feed"));
}

// Refused while any feed request runs, so a fast scroll cannot fetch the same page twice. An
// absent cursor means there is no further page.
void MessageNotificationState::loadMore() {
  if (_feedLoading || !_feedNextCursor) return;
  runDetached(loadFeed(false), QStringLiteral("notices.centre.feed"));
}

// With refresh true it asks for the first page and replaces the rows; otherwise it continues from
// the stored cursor and appends. Failures are caught here, so runRefresh does not see them.
QCoro::Task<void> MessageNotificationState::loadFeed(bool refresh) {
  // Taking a new serial outdates every earlier request. If request 4 is waiting when a category
  // change starts request 5, the reply to 4 is dropped and the loading mark stays until 5 ends.
  const quint64 serial = ++_feedRequestSerial;
  const QString category = _feedCategory;
  if (!_feedLoading) {
    _feedLoading = true;
    emit feedChanged();
  }
  WindowRuntime *rt = runtime();
  if (!rt) co_return;
  QPointer<MessageNotificationState> self(this);
  const std::optional<QString> cursor = refresh ? std::nullopt : _feedNextCursor;
  try {
    auto request = rt->service<ApiService>().getNotificationFeed(category, cursor);
    const json::object reply = co_await std::move(request);
    if (!self) co_return;
    if (serial == _feedRequestSerial && category == _feedCategory) {
      const QDateTime now = runtime() ? runtime()->clock().now() : QDateTime::currentDateTime();
      // The page is parsed completely before the model changes, so a reply that fails to parse
      // leaves rows, total and cursor untouched and the same page can be asked for again.
      const notice_rules::FeedPage page = notice_rules::feedPageOf(json::value(reply), now);
      if (refresh) _feed->replace(page.items, now);
      else _feed->append(page.items, now);
      _feedUnreadTotal = page.unreadTotal;
      _feedNextCursor = page.nextCursor;
    }
  } catch (const std::exception &) {
    if (!self) co_return;
    if (serial == _feedRequestSerial) toast(false, notice_rules::noticeText(QT_TRANSLATE_NOOP("NoticeTexts", "加载统一通知失败")));
  }
  if (!self) co_return;
  if (serial == _feedRequestSerial) _feedLoading = false;
  emit feedChanged();
}

QCoro::Task<void> MessageNotificationState::loadMessages() {
  WindowRuntime *rt = runtime();
  if (!rt || !_messages) co_return;
  SettingsProvider *settings = rt->find<SettingsProvider>();
  // The settings provider decides when there is one; otherwise the message provider's own flag is
  // used. Failures are not caught here and pass to the caller.
  const bool enabled = settings ? settings->settings().notificationEnabled : _messages->notificationsEnabled();
  auto load = _messages->refreshWithSettings(enabled);
  co_await std::move(load);
}

void MessageNotificationState::refresh() {
  runDetached(runRefresh(), QStringLiteral("notices.centre.refresh"));
}

QCoro::Task<void> MessageNotificationState::runRefresh() {
  // Tested and set before the first wait, so a second press during a refresh does nothing.
  if (_isRefreshing) co_return;
  _isRefreshing = true;
  emit refreshingChanged();
  QPointer<MessageNotificationState> self(this);
  try {
    if (_notices) {
      auto sync = _notices->refresh(true);
      co_await std::move(sync);
    }
  } catch (const std::exception &e) {
    qWarning("notification centre: TikTok refresh failed: %s", e.what());
  }
  // False if the centre went away during the TikTok wait. A TikTok failure does not change it, so
  // the message load still runs.
  bool ok = self;
  try {
    if (ok) {
      auto load = self->loadMessages();
      co_await std::move(load);
    }
    // A failed message load throws past this step, so the feed is not reloaded then. In grouped
    // mode it is skipped as well.
    if (self && self->_showUnifiedFeed) {
      auto feed = self->loadFeed(true);
      co_await std::move(feed);
    }
  } catch (const std::exception &e) {
    ok = false;
    crash::report(QStringLiteral("notices.centre.refresh"), exceptionText(e));
  }
  if (!self) co_return;
  if (ok) toast(true, notice_rules::noticeText(QT_TRANSLATE_NOOP("NoticeTexts", "通知中心已刷新")));
  _isRefreshing = false;
  emit refreshingChanged();
}

void MessageNotificationState::markAllRead() {
  runDetached(runMarkAllRead(), QStringLiteral("notices.centre.markAll"));
}

QCoro::Task<void> MessageNotificationState::runMarkAllRead() {
  // The providers are copied into locals so that the second step can still run if the centre is
  // destroyed during the first. The feed rows are not changed here; they show the new state after
  // a reload.
  QPointer<MessageNotificationState> self(this);
  QPointer<MessageProvider> messages = _messages;
  QPointer<TikTokNoticeProvider> notices = _notices;
  bool ok = true;
  // The workstation notices and the active account's unread conversations first, then every
  // account's TikTok notices; either failing is reported once, after both ran.
  try {
    if (messages) {
      auto mark = messages->markAllRead();
      co_await std::move(mark);
    }
  } catch (const std::exception &e) {
    ok = false;
    qWarning("notification centre: marking the workstation read failed: %s", e.what());
  }
  try {
    if (notices) {
      auto write = notices->markAllRead(QString());
      co_await std::move(write);
    }
  } catch (const std::exception &e) {
    ok = false;
    qWarning("notification centre: marking the TikTok notices read failed: %s", e.what());
  }
  // Both writes are finished by now; only the toast needs the centre.
  if (!self) co_return;
  toast(ok, ok ? notice_rules::noticeText(QT_TRANSLATE_NOOP("NoticeTexts", "已将所有提醒标记为已读"))
               : notice_rules::noticeText(QT_TRANSLATE_NOOP("NoticeTexts", "TikTok 通知标记失败，未读状态已保留并将自动重试。")));
}

// ---- jumps ----------------------------------------------------------------------------------

QString MessageNotificationState::jumpAccount(const QString &itemAccountId) const {
  QString selected;
  QString active;
  if (_messages) {
    // The selection is optional, so it is tested before its account is read.
    if (const auto &c = _messages->selectedConversation()) selected = (*c)->accountId;
    active = _messages->activeAccountId();
  }
  // The item's own account first: a card of another account opens that account.
  return firstNonEmpty({itemAccountId, selected, active});
}

void MessageNotificationState::openHome(const QString &noticeId, const QString &section, bool open,
                                        const QString &preferredAccountId) {
  WindowRuntime *rt = runtime();
  if (!rt) return;
  // Only the TikTok section carries an account; for other sections it is passed empty.
  const QString account = section == QLatin1String("tiktok") ? jumpAccount(preferredAccountId) : QString();
  closeDropdown();
  AppNavigator::of(*rt).replaceAll(QStringLiteral("home"),
                                   {{QStringLiteral("initialAccountId"), account},
                                    {QStringLiteral("openNotifications"), open},
                                    {QStringLiteral("initialNotificationId"), noticeId},
                                    {QStringLiteral("notificationSection"), section}});
}

void MessageNotificationState::openWorkspace() { openHome(QString(), QStringLiteral("tiktok"), true, QString()); }

void MessageNotificationState::tapFeedItem(int row) {
  // The row comes from QML and may be out of date after a category change has emptied the feed.
  if (row < 0 || row >= _feed->items().size()) return;
  runDetached(runFeedItemTap(_feed->items().at(row)), QStringLiteral("notices.centre.feedTap"));
}

// Takes the item by value, because the model may replace its rows during a wait. A "dm" item
// without a conversation id, or an unknown category, only closes the dropdown.
QCoro::Task<void> MessageNotificationState::runFeedItemTap(notice_rules::FeedItem item) {
  closeDropdown();
  QPointer<MessageNotificationState> self(this);
  try {
    if (item.category == QLatin1String("dm") && !item.conversationId.isEmpty()) {
      if (!_messages) co_return;
      const QString account = item.accountId.isEmpty() ? _messages->activeAccountId() : item.accountId;
      // The conversation is opened from the loaded list, so another account's list must be loaded
      // first. If that fails, the catch below reports it and no conversation is opened.
      if (_messages->activeAccountId() != account) {
        auto load = _messages->loadConversations(account);
        co_await std::move(load);
        if (!self || !_messages) co_return;
      }
      _messages->openListConversation(item.conversationId);
      emit conversationOpened(account);
      co_return;
    }
    if (item.category == QLatin1String("tiktok")) {
      if (_notices) {
        _notices->select(item.sourceId, item.accountId);
        // Not awaited, so the jump does not depend on the read mark.
        runDetached(notice_rules::markReadQuietly(_notices, item.sourceId, item.accountId), QStringLiteral("notices.centre.feedRead"));
      }
      openHome(item.sourceId, QStringLiteral("tiktok"), true, item.accountId);
    } else if (item.category == QLatin1String("system")) {
      if (!item.isRead && _messages) {
        auto mark = _messages->markMessageRead(item.sourceId);
        // Awaited, unlike the TikTok mark: if it throws, the home screen is not opened and the
        // error is shown.
        co_await std::move(mark);
        if (!self) co_return;
      }
      openHome(item.sourceId, QStringLiteral("system"), true, QString());
    }
  } catch (const std::exception &e) {
    if (!self) co_return;
    crash::report(QStringLiteral("notices.centre.feedTap"), exceptionText(e));
    toast(false, displayText(exceptionText(e)));
  }
}

void MessageNotificationState::tapPreview(const QString &section, int row) {
  NotificationCenterModel *model = overview();
  NotificationPreviewListModel *rows = model ? model->sectionModel(section) : nullptr;
  // Covers a missing overview, an unknown section and a row that has since gone.
  if (!rows || row < 0 || row >= rows->count()) return;
  runDetached(runPreviewTap(rows->get(row)), QStringLiteral("notices.centre.previewTap"));
}

QCoro::Task<void> MessageNotificationState::runPreviewTap(NotificationCenterPreviewItem item) {
  QPointer<MessageNotificationState> self(this);
  QPointer<MessageProvider> messages = _messages;
  QPointer<TikTokNoticeProvider> notices = _notices;
  try {
    if (item.sectionType == NotificationCenterSectionType::tiktok) {
      const QString account = item.accountId.trimmed();
      if (notices) {
        notices->select(item.id, account);
        runDetached(markTikTokRead(self, notices, item.id, account), QStringLiteral("notices.centre.previewRead"));
      }
      bool opened = false;
      if (messages) {
        // An empty account is passed as no account at all, not as an empty id.
        const std::optional<QString> accountArg = account.isEmpty() ? std::nullopt : std::optional<QString>(account);
        auto open = messages->openConversationForMessageNotification(accountArg, item.conversationId.trimmed(), item.id);
        opened = co_await std::move(open);
      }
      if (!self) co_return;
      // The last step of a TikTok tap: when the conversation opened, the home screen is told not
      // to open its notifications; when it did not, they are opened at this notice.
      openHome(item.id, QStringLiteral("tiktok"), !opened, account);
      co_return;
    }
    // Rows already read skip the write. A failed write goes to reportFailure and the jump is not
    // made.
    if (!item.isRead && messages) {
      auto mark = messages->markMessageRead(item.id);
      co_await std::move(mark);
    }
    if (!self) co_return;
    openHome(item.id, item.sectionName(), true, QString());
  } catch (const std::exception &e) {
    if (self) self->reportFailure(QStringLiteral("notices.centre.previewTap"), e);
  }
}
