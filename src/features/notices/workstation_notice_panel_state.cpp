/*
 * Turns the message store's internal notices into timeline rows, summary texts and one detail
 * notice, and carries out what the operator does with them. Store signals lead through
 * `scheduleRebuild` to `rebuild`, which reads the store afresh and compares with what was last
 * published, so unchanged parts emit nothing. Actions change the filter, the wanted id or the
 * store, and the result shows through a rebuild. `componentComplete` has to run before the input
 * setters take effect; until then they only store their values. Work that waits runs in coroutines
 * that hold guarded pointers, and their failures end in `reportFailure`.
 */
#include "workstation_notice_panel_state.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <exception>

#include "core/providers/message_provider.h"
#include "core/providers/settings_provider.h"
#include "core/providers/tiktok_notice_provider.h"
#include "core/utils/app_exception.h"
#include "core/utils/async.h"
#include "core/utils/clock.h"
#include "core/utils/crash_hook.h"
#include "core/utils/toast_helper.h"
#include "core/window/window_runtime.h"
#include "features/notices/notice_rules.h"
#include "features/notices/notice_time_format.h"
#include "features/notices/workstation_notice_rules.h"

using notice_rules::kAll;

namespace rules = workstation_notice_rules;

namespace {

}  // namespace

// ---- timeline model -------------------------------------------------------------------------

void WorkstationTimelineModel::setRows(const QList<WorkstationTimelineRow> &rows) {
  // The signal depends on what `applyRows` reports, so bindings on `count` are not woken by each
  // rebuild.
  if (applyRows(rows)) emit countChanged();
}

// An invalid or outdated index and an unknown role both give an empty QVariant. A new role needs a
// case here and a name in `roleNames`.
QVariant WorkstationTimelineModel::data(const QModelIndex &index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const WorkstationTimelineRow &r = at(index.row());
  switch (role) {
    case IdRole: return r.id;
    case SectionRole: return r.section;
    case TitleRole: return r.title;
    case MetaTextRole: return r.metaText;
    case ContentRole: return r.content;
    case TimeTextRole: return r.timeText;
    case SectionLabelRole: return r.sectionLabel;
    case SectionIconRole: return r.sectionIcon;
    case ToneRole: return r.toneRole;
    case SenderNameRole: return r.senderName;
    case PriorityRole: return r.priority;
    case IsReadRole: return r.isRead;
    case SelectedRole: return r.selected;
    default: return {};
  }
}

// These names are what QML delegates bind to, so renaming one breaks them without a compile error.
// The id goes out as "noticeId" because `id` has a meaning of its own in QML.
QHash<int, QByteArray> WorkstationTimelineModel::roleNames() const {
  return {{IdRole, "noticeId"},        {SectionRole, "section"},         {TitleRole, "title"},
          {MetaTextRole, "metaText"},  {ContentRole, "content"},         {TimeTextRole, "timeText"},
          {SectionLabelRole, "sectionLabel"}, {SectionIconRole, "sectionIcon"}, {ToneRole, "toneRole"},
          {SenderNameRole, "senderName"}, {PriorityRole, "priority"},   {IsReadRole, "isRead"},
          {SelectedRole, "selected"}};
}

// ---- state ----------------------------------------------------------------------------------

WorkstationNoticePanelState::WorkstationNoticePanelState(QObject *parent)
    : QObject(parent), _notices(new WorkstationTimelineModel(this)) {
  // Kept as a replaceable function so that copying can be tested without the system clipboard.
  // With no clipboard available the write is silently skipped.
  _clipboard = [](const QString &text) {
    if (QClipboard *clipboard = QGuiApplication::clipboard()) clipboard->setText(text);
  };
}

// Disconnecting here comes before the members are destroyed. QObject's own destructor would do it
// only afterwards, and a signal in between would run a lambda on members already gone.
WorkstationNoticePanelState::~WorkstationNoticePanelState() {
  for (const auto &c : _connections) disconnect(c);
}

// A window named explicitly wins; otherwise it is looked up again at each call. The result can be
// null, so callers check it before use.
WindowRuntime *WorkstationNoticePanelState::runtime() const {
  return _runtime ? _runtime : WindowRuntime::fromObject(this);
}

void WorkstationNoticePanelState::componentComplete() {
  _complete = true;
  // Section and initial id were only stored while QML assigned the properties, so they are applied
  // here, whatever order they were set in.
  _filter = rules::filterOfSection(_section);
  _selectedNotificationId = _initialNotificationId.trimmed();
  WindowRuntime *rt = runtime();
  if (!rt) return;
  // Providers bound beforehand are kept. `find` may come back null, which `bind` accepts: the
  // panel then builds an empty list.
  if (!_messages) bind(rt->find<MessageProvider>(), &rt->service<TikTokNoticeProvider>());
  // Built directly rather than through the request that `bind` makes, so the models are filled
  // when completion returns.
  rebuild();
  if (!_standby) start();
}

void WorkstationNoticePanelState::setStandby(bool standby) {
  if (_standby == standby) return;
  _standby = standby;
  // Has to follow the assignment above, since `applyHold` reads `_standby`; this is what releases
  // held changes when the panel shows.
  applyHold();
  emit standbyChanged();
  // Before completion nothing is started here: `componentComplete` sees the new `_standby` value
  // and does the rebuild and the start itself.
  if (standby || !_complete || !runtime()) return;
  // Shown now: the rows as of this moment (a spare's were built when it was made and at
  // each change since; its relative times may have aged), then what a panel starts.
  rebuild();
  start();
}

// Expects a window: both callers check `runtime()` first, as it is used here without a check.
void WorkstationNoticePanelState::start() {
  if (!_autoStart) return;
  // After the first frame: the notice the window was opened for, then the active account's
  // TikTok notices (the right strip's badges).
  QPointer<WorkstationNoticePanelState> self(this);
  runtime()->clock().singleShot(0, this, [self] {
    if (!self) return;
    // This callback is no coroutine, so it waits for neither task: the TikTok sync is launched
    // even if marking the initial notice read is still under way.
    runDetached(self->runInitialSelection(), QStringLiteral("notices.workstation.initial"));
    if (self->_tiktok && self->_messages) {
      auto sync = self->_tiktok->refresh(false, self->_messages->activeAccountId());
      runDetached(std::move(sync), QStringLiteral("notices.workstation.tiktokSync"));
    }
  });
}

void WorkstationNoticePanelState::bind(MessageProvider *messages, TikTokNoticeProvider *tiktok) {
  // Old connections go first; otherwise binding twice would leave the previous store triggering
  // rebuilds and the same store triggering them twice. The TikTok provider is not connected
  // because no row comes from it; it is used only for syncs.
  for (const auto &c : _connections) disconnect(c);
  _connections.clear();
  _messages = messages;
  _tiktok = tiktok;
  if (messages) {
    _connections << connect(messages, &MessageProvider::changed, this, [this] { scheduleRebuild(); });
    _connections << connect(messages, &MessageProvider::workstationUnreadCountChanged, this,
                            [this] { scheduleRebuild(); });
  }
  scheduleRebuild();
}

void WorkstationNoticePanelState::scheduleRebuild() {
  WindowRuntime *rt = runtime();
  // The clock is handed over only for a completed panel on standby that has a window, where
  // `kStandbyRebuildMs` sets the pace. In the other cases null is passed.
  _rebuilds.request(_standby && _complete && rt ? &rt->clock() : nullptr);
}

void WorkstationNoticePanelState::setHoldChanges(bool hold) {
  if (_holdChanges == hold) return;
  _holdChanges = hold;
  emit holdChangesChanged();
  applyHold();
}

void WorkstationNoticePanelState::applyHold() {
  WindowRuntime *rt = runtime();
  // Both flags must be set to hold, so either setter ends up here. With `holdChanges` still true,
  // turning `standby` false is enough to let the rebuilds go.
  _rebuilds.setHeld(_holdChanges && _standby, _standby && _complete && rt ? &rt->clock() : nullptr);
}

void WorkstationNoticePanelState::scheduleInitialSelection() {
  WindowRuntime *rt = runtime();
  // A panel made ahead looks its notice up when it shows (start).
  if (!rt || !_autoStart || _standby) return;
  QPointer<WorkstationNoticePanelState> self(this);
  // This timer and the one from `start` can both be pending. The first to fire uses the newest id
  // and sets `_initialSelectionApplied`; the second finds it set and does nothing.
  rt->clock().singleShot(0, this, [self] {
    if (self) runDetached(self->runInitialSelection(), QStringLiteral("notices.workstation.initial"));
  });
}

// ---- inputs ---------------------------------------------------------------------------------

void WorkstationNoticePanelState::setInitialNotificationId(const QString &id) {
  if (_initialNotificationId == id) return;
  const QString before = _initialNotificationId.trimmed();
  _initialNotificationId = id;
  emit inputsChanged();
  if (!_complete) return;
  const QString now = id.trimmed();
  // Ids are compared trimmed: going from "7" to " 7" stores the value and signals it, but does not
  // select again. An empty id leaves the current selection alone.
  if (now.isEmpty() || now == before) return;
  _selectedNotificationId = now;
  // Allows one more lookup. On standby no timer is set below, and the reset flag lets `start` do
  // the lookup when the panel shows.
  _initialSelectionApplied = false;
  rebuild();
  scheduleInitialSelection();
}

void WorkstationNoticePanelState::setSection(const QString &section) {
  if (_section == section) return;
  _section = section;
  emit inputsChanged();
  // A blank section keeps the current filter. Unlike `setFilter`, this path does not clear the
  // selected id, so a notice id handed in along with a section survives.
  if (!_complete || section.trimmed().isEmpty()) return;
  const QString filter = rules::filterOfSection(section);
  if (filter == _filter) return;
  _filter = filter;
  emit filtersChanged();
  rebuild();
}

// ---- reads ----------------------------------------------------------------------------------

QString WorkstationNoticePanelState::detailTitle() const {
  return _detail ? rules::displayTitle(*_detail) : QString();
}

QString WorkstationNoticePanelState::detailStatus() const {
  if (!_detail) return {};
  // `QT_TRANSLATE_NOOP` only marks the literal for extraction into the translation files;
  // `noticeText` receives it at run time.
  return _detail->isRead ? notice_rules::noticeText(QT_TRANSLATE_NOOP("NoticeTexts", "已同步到内部消息中心"))
                         : notice_rules::noticeText(QT_TRANSLATE_NOOP("NoticeTexts", "待处理内部通知"));
}

QString WorkstationNoticePanelState::detailSectionLabel() const {
  return _detail ? rules::sectionLabel(_detail->section) : QString();
}

QString WorkstationNoticePanelState::detailSender() const {
  return _detail ? rules::distinctSender(*_detail) : QString();
}

QString WorkstationNoticePanelState::detailTime() const {
  return _detail ? rules::fullTime(rules::timeOf(*_detail)) : QString();
}

QString WorkstationNoticePanelState::detailContent() const {
  return _detail ? bounded_text::shown(rules::displayContent(*_detail), _detailShownUnits) : QString();
}

bool WorkstationNoticePanelState::detailContentCut() const {
  // The comparison is strict: with a limit of 500 units, a text of 500 is shown whole and one of
  // 501 is cut.
  return _detail && rules::displayContent(*_detail).size() > _detailShownUnits;
}

void WorkstationNoticePanelState::showMoreDetail() {
  // Keeps the limit from growing when everything is already shown. The raised limit lasts through
  // rebuilds until another notice is shown.
  if (!detailContentCut()) return;
  _detailShownUnits += bounded_text::kMoreUnits;
  emit detailChanged();
}

void WorkstationNoticePanelState::rebuild() {
  // Called here rather than in the scheduled callback because actions call `rebuild` directly too,
  // and `_rebuilds` has to hear of those runs as well.
  _rebuilds.ran();
  QList<WorkstationNotificationItem> all;
  qint64 unread = 0;
  const std::optional<NotificationCenterSectionType> section = rules::storeSectionOf(_filter);
  if (_messages) {
    all = _messages->getWorkstationNotifications(section);
    // Counted for the section, not for the visible rows. If a section holds 5 notices with 2
    // unread, the "unread" filter shows 2 rows while the summary is still given 2 and 5.
    unread = _messages->getWorkstationNotificationUnreadCount(section);
  }
  QList<WorkstationNotificationItem> visible;
  if (_readFilter == QLatin1String("unread")) {
    // `std::as_const` keeps the loop from detaching, and so deep copying, a list that may share
    // its data with another.
    for (const auto &item : std::as_const(all))
      if (!item.isRead) visible.append(item);
  } else {
    visible = all;
  }

  // The wanted notice when it is visible, else the first visible one.
  std::optional<WorkstationNotificationItem> shown;
  const QString wanted = _selectedNotificationId.trimmed();
  if (!wanted.isEmpty())
    for (const auto &item : std::as_const(visible))
      if (item.id == wanted) {
        shown = item;
        break;
      }
  if (!shown && !visible.isEmpty()) shown = visible.first();

  const WindowRuntime *rt = runtime();
  // In UTC: a local time's distance to another is worked out through the time zone each time.
  const QDateTime now = (rt ? rt->clock().now() : QDateTime::currentDateTime()).toUTC();
  QList<WorkstationTimelineRow> rows;
  rows.reserve(visible.size());
  for (const auto &item : std::as_const(visible)) {
    WorkstationTimelineRow r;
    r.id = item.id;
    r.section = item.sectionName();
    r.title = rules::displayTitle(item);
    r.metaText = rules::metaText(item);
    r.content = item.content.trimmed();
    r.timeText = notice_time::timelineRelativeTime(now, QDateTime::fromMSecsSinceEpoch(item.timeMs, Qt::UTC));
    r.sectionLabel = rules::shortSectionLabel(item.section);
    r.sectionIcon = rules::sectionIcon(item.section);
    r.toneRole = rules::sectionToneRole(item.section);
    r.senderName = rules::distinctSender(item);
    r.priority = item.priority.trimmed();
    r.isRead = item.isRead;
    r.selected = shown && shown->id == item.id;
    rows.append(std::move(r));
  }
  // Rows are replaced before the signals below, so handlers of `viewChanged` and `detailChanged`
  // already find the new list.
  _notices->setRows(rows);

  View view;
  view.unread = unread;
  view.total = all.size();
  view.summary = rules::summaryText(unread, view.total, _filter);
  view.contentKey = rules::contentKey(visible.isEmpty(), _filter, _readFilter);
  const rules::EmptyState empty = rules::emptyStateOf(_filter, _readFilter, view.total);
  view.emptyTitle = empty.title;
  view.emptyHint = empty.hint;
  view.emptyIcon = empty.icon;
  view.detailHint = rules::detailHint(_filter);
  if (view != _view) {
    _view = view;
    emit viewChanged();
  }
  // Compares the whole notice, so a mere change to read also updates the detail. The id is then
  // the same and an expanded text stays expanded.
  if (shown != _detail) {
    // Another notice (or another text) starts from the bounded part again.
    if (!shown || !_detail || shown->id != _detail->id) _detailShownUnits = bounded_text::kShownUnits;
    // Assigned only after the check above, which needs the previous notice's id.
    _detail = shown;
    emit detailChanged();
  }
}

// ---- actions --------------------------------------------------------------------------------

void WorkstationNoticePanelState::setFilter(const QString &filter) {
  // Unknown filter names are ignored, so `_filter` changes only to a listed one.
  if (filter == _filter || !rules::sectionFilters().contains(filter)) return;
  _filter = filter;
  // Drops the wanted id so that the first notice of the new list is shown. `filtersChanged` goes
  // out before the rebuild, when `contentKey` and the rows are still the old ones.
  _selectedNotificationId.clear();
  emit filtersChanged();
  emit detailScrollToTop();
  rebuild();
}

void WorkstationNoticePanelState::setReadFilter(const QString &readFilter) {
  if (readFilter == _readFilter || !rules::readFilters().contains(readFilter)) return;
  _readFilter = readFilter;
  _selectedNotificationId.clear();
  emit filtersChanged();
  emit detailScrollToTop();
  rebuild();
}

void WorkstationNoticePanelState::toggleFilters() {
  _filtersExpanded = !_filtersExpanded;
  emit filtersChanged();
}

void WorkstationNoticePanelState::selectNotice(const QString &id) {
  runDetached(runSelect(id), QStringLiteral("notices.workstation.select"));
}

// The id is taken by value because a coroutine copies it into its frame; a reference could dangle
// after the first wait. Under the "unread" filter, with A and B listed, selecting B shows it; once
// the store reports B read, the next rebuild lists only A and shows that, without marking it.
QCoro::Task<void> WorkstationNoticePanelState::runSelect(QString id) {
  if (_selectedNotificationId != id) {
    _selectedNotificationId = id;
    rebuild();
  }
  emit detailScrollToTop();
  if (!_messages) co_return;
  // Asked of the store rather than taken from `_detail`, which may be showing a fallback instead
  // of this id.
  const std::optional<WorkstationNotificationItem> item = _messages->getWorkstationNotificationById(id);
  if (item && !item->isRead) {
    auto mark = markRead(id);
    co_await std::move(mark);
  }
}

QCoro::Task<void> WorkstationNoticePanelState::runInitialSelection() {
  if (_initialSelectionApplied) co_return;
  // Set before the lookup, so a second call returns at once even while the first is still marking.
  _initialSelectionApplied = true;
  const QString id = _initialNotificationId.trimmed();
  if (id.isEmpty() || !_messages) co_return;
  // A notice the store does not hold yet stays wanted: it is shown when it comes, unmarked.
  const std::optional<WorkstationNotificationItem> item = _messages->getWorkstationNotificationById(id);
  if (!item) co_return;
  emit detailScrollToTop();
  if (!item->isRead) {
    auto mark = markRead(id);
    co_await std::move(mark);
  }
}

QCoro::Task<void> WorkstationNoticePanelState::markRead(QString id) {
  QPointer<WorkstationNoticePanelState> self(this);
  // Panel and store can each go away during the wait, so both are held by guarded pointers and
  // `self` is checked before the failure is reported.
  QPointer<MessageProvider> messages = _messages;
  if (!messages) co_return;
  try {
    auto mark = messages->markMessageRead(id);
    co_await std::move(mark);
  } catch (const std::exception &e) {
    if (self) self->reportFailure(QStringLiteral("notices.workstation.read"), e);
  }
}

void WorkstationNoticePanelState::refresh() {
  runDetached(runRefresh(), QStringLiteral("notices.workstation.refresh"));
}

QCoro::Task<void> WorkstationNoticePanelState::runRefresh() {
  if (_isRefreshing || !_messages) co_return;
  // Set before the first wait, so a second refresh started meanwhile returns at the check above.
  _isRefreshing = true;
  emit refreshingChanged();
  QPointer<WorkstationNoticePanelState> self(this);
  QPointer<MessageProvider> messages = _messages;
  WindowRuntime *rt = runtime();
  SettingsProvider *settingsProvider = rt ? rt->find<SettingsProvider>() : nullptr;
  // A copy taken before any waiting: the reload uses the settings as of the start. Without a
  // settings provider, defaults are used, with the notification switch taken from the store.
  AppSettings settings = settingsProvider ? settingsProvider->settings() : AppSettings();
  if (!settingsProvider) settings.notificationEnabled = messages->notificationsEnabled();
  try {
    if (_tiktok) {
      auto sync = _tiktok->refresh(true, messages->activeAccountId());
      co_await std::move(sync);
    }
  } catch (const std::exception &e) {
    // A failed TikTok sync is only logged, so the internal notices are still reloaded below.
    qWarning("刷新当前账号通知失败: %s", e.what());
  }
  if (!self) co_return;
  try {
    // Checked again because the store may have gone during the TikTok sync.
    if (messages) {
      auto load = messages->refreshWithSettings(settings);
      co_await std::move(load);
    }
  } catch (const std::exception &e) {
    if (self) self->reportFailure(QStringLiteral("notices.workstation.refresh"), e);
  }
  if (!self) co_return;
  // The store keeps a failed list load to itself (its lists stay): its error after the
  // reload is this refresh's failure, and the operator who asked for it is told.
  if (messages && !messages->workstationNoticesError().isEmpty())
    toast(false, notice_rules::noticeText(QT_TRANSLATE_NOOP("NoticeTexts", "刷新消息失败，请稍后重试")));
  // Both catch blocks fall through to here, so a failed sync or load does not leave the panel
  // marked as refreshing.
  _isRefreshing = false;
  emit refreshingChanged();
}

void WorkstationNoticePanelState::markAllRead() {
  // Goes by the unread count of the last rebuild, the same value that the view's `canMarkAllRead`
  // shows.
  if (!canMarkAllRead()) return;
  runDetached(runMarkAllRead(), QStringLiteral("notices.workstation.markAll"));
}

QCoro::Task<void> WorkstationNoticePanelState::runMarkAllRead() {
  if (!_messages) co_return;
  QPointer<WorkstationNoticePanelState> self(this);
  QPointer<MessageProvider> messages = _messages;
  try {
    // Covers the section that `rebuild` counts unread notices for; the read filter plays no part.
    // The new counts come back through the store's signals.
    auto mark = messages->markInternalNotificationsRead(rules::storeSectionOf(_filter));
    co_await std::move(mark);
  } catch (const std::exception &e) {
    if (self) self->reportFailure(QStringLiteral("notices.workstation.markAll"), e);
  }
}

void WorkstationNoticePanelState::copySelected() {
  if (!_detail) return;
  try {
    // Copies from the shown notice itself, so it works for a fallback notice too and does not
    // depend on how much of the text is expanded.
    _clipboard(rules::copyText(*_detail));
  } catch (const std::exception &e) {
    reportFailure(QStringLiteral("notices.workstation.copy"), e);
    return;
  }
  toast(true, notice_rules::noticeText(QT_TRANSLATE_NOOP("NoticeTexts", "消息内容已复制")));
}

void WorkstationNoticePanelState::deleteNotice(const QString &id) {
  const QString key = id.trimmed();
  if (key.isEmpty() || !_messages) return;
  const bool wasSelected = _selectedNotificationId.trimmed() == key;
  try {
    _messages->removeWorkstationNotification(key);
  } catch (const std::exception &e) {
    reportFailure(QStringLiteral("notices.workstation.delete"), e);
    // After a failure the selection and rows stay as they were, and no success toast follows.
    return;
  }
  // Deleting the selected notice moves the detail to the first one left; deleting another keeps
  // the selection.
  if (wasSelected) _selectedNotificationId.clear();
  rebuild();
  toast(true, notice_rules::noticeText(QT_TRANSLATE_NOOP("NoticeTexts", "内部通知已删除")));
}

QVariantMap WorkstationNoticePanelState::popoverPlacement(qreal windowWidth, qreal windowHeight, qreal x, qreal y,
                                                          qreal width, qreal height) const {
  const rules::PopoverPlacement p =
      rules::deletePopoverPlacement(QSizeF(windowWidth, windowHeight), QRectF(x, y, width, height));
  // Flattened into plain numbers and a flag, which QML can read by name without knowing the C++
  // struct.
  return {{QStringLiteral("x"), p.card.x()},           {QStringLiteral("y"), p.card.y()},
          {QStringLiteral("width"), p.card.width()},   {QStringLiteral("height"), p.card.height()},
          {QStringLiteral("arrowX"), p.arrow.x()},     {QStringLiteral("arrowY"), p.arrow.y()},
          {QStringLiteral("above"), p.above}};
}

// ---- boundary -------------------------------------------------------------------------------

void WorkstationNoticePanelState::toast(bool success, const QString &text) {
  WindowRuntime *rt = runtime();
  // With no window there is nowhere to show a toast, and the message is dropped.
  if (!rt) return;
  success ? ToastHelper::of(*rt).success(text) : ToastHelper::of(*rt).error(text);
}

void WorkstationNoticePanelState::reportFailure(const QString &source, const std::exception &e) {
  // An `AppException` carries a text meant for display and gets only the toast; anything else is
  // written to the crash log as well. The cast works on the dynamic type, so callers must catch by
  // reference.
  if (!dynamic_cast<const AppException *>(&e)) crash::report(source, exceptionText(e));
  toast(false, displayText(exceptionText(e)));
}
