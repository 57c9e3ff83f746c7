/*
 * Turns messages into desktop toasts through a ToastFacility, and toast clicks into payloads for a
 * tap handler. A toast passes the window and settings checks, then the one-time setup, then
 * showInitialized(), which either folds it into a storm summary or shows it and records it under
 * its conversation, so that surplus older toasts can be withdrawn. The synchronous steps return an
 * optional task: empty means nothing is left to wait for, otherwise a coroutine carries on after
 * the wait. Coroutines that use the service after a wait first check a weak pointer to _alive,
 * because the service may be gone by then.
 */
#include "core/services/notification_service.h"

#include <QRegularExpression>
#include <algorithm>
#include <exception>
#include <vector>

#include "core/services/desktop_sound_names.h"
#include "core/utils/app_exception.h"
#include "core/utils/async.h"
#include "core/utils/clock.h"
#include "core/utils/logging.h"
#include "core/utils/shared_result.h"

// One attempt at initialization, shared by the callers that arrive while it runs. The pointer also
// identifies the attempt, so that it clears _initializing only while that still refers to itself.
struct NotificationService::InitRun {
  std::shared_ptr<SharedDone> done = std::make_shared<SharedDone>();
};

NotificationService::NotificationService(ToastFacility &facility, Clock &clock,
                                         std::function<std::optional<bool>()> isPrimaryWindow,
                                         std::function<std::optional<QString>()> iconPath, QObject *parent)
    : QObject(parent),
      _facility(facility),
      _clock(clock),
      _isPrimary(std::move(isPrimaryWindow)),
      _iconPath(std::move(iconPath)) {}

NotificationService::~NotificationService() = default;

// ---- rules ------------------------------------------------------------------------------------

quint32 NotificationService::stableId(const QString &messageId, qint64 nowMs) {
  // Without a message id the clock supplies the number. The second modulo keeps it in 0 to 2^31 -
  // 1 even for a negative time, since % keeps the sign in C++: -1 becomes 2147483647.
  if (messageId.isEmpty()) return quint32(((nowMs % (1LL << 31)) + (1LL << 31)) % (1LL << 31));
  // The hash stays within 29 bits. Before each left shift the high bits are masked off (19 bits
  // kept for a shift by 10, 26 for 3, 14 for 15), so a sum stays below 2^30 and cannot overflow
  // quint32. For "a" the loop goes from 97 to 99425 and then to 98928. The same message id gives
  // the same toast id, also after a restart, so changing a constant changes the ids of toasts
  // already shown.
  constexpr quint32 mask = 0x1FFFFFFF;
  quint32 h = 0;
  for (const QChar unit : messageId) {
    h = (h + unit.unicode()) & mask;
    h = (h + ((h & 0x7FFFF) << 10)) & mask;
    h ^= h >> 6;
  }
  h = (h + ((h & 0x3FFFFFF) << 3)) & mask;
  h ^= h >> 11;
  h = (h + ((h & 0x3FFF) << 15)) & mask;
  return h;
}

QString NotificationService::soundEvent(NotificationSound sound) {
  switch (sound) {
    case NotificationSound::defaultSound:
      return QStringLiteral("ms-winsoundevent:Notification.Default");
    case NotificationSound::chime:
      return QStringLiteral("ms-winsoundevent:Notification.Reminder");
    case NotificationSound::ping:
    case NotificationSound::crisp:
      return QStringLiteral("ms-winsoundevent:Notification.IM");
    case NotificationSound::level:
      return QStringLiteral("ms-winsoundevent:Notification.SMS");
    case NotificationSound::gentle:
      return QStringLiteral("ms-winsoundevent:Notification.Mail");
  }
  // Reached by a value that matches no enumerator; it gets the default sound.
  return QStringLiteral("ms-winsoundevent:Notification.Default");
}

namespace {
// Whether `text` may hold a run of white space that the pattern \s+ would make one space:
// two spaces in a row, or any other character that may be white space (the pattern's
// Unicode spaces and Qt's, both taken). False means the replacement changes nothing.
bool mayHoldWhiteSpaceRun(const QString &text) {
  // Starts as U+0000, so one leading space is not taken for the second of a pair.
  QChar previous;
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if (u == u' ') {
      if (previous == u' ') return true;
    } else if (u < 0x80 ? (u >= 0x09 && u <= 0x0d)
                        // No white space of either kind below U+1680 but U+0085 and U+00A0, and
                        // none above U+3000 but U+FEFF (CJK text is let through here).
                        : u < 0x1680 ? (u == 0x85 || u == 0xa0)
                        : u > 0x3000 ? u == 0xfeff
                        : (c.isSpace() || u == 0x1680 || u == 0x180e ||
                           (u >= 0x2000 && u <= 0x200d) || u == 0x2028 || u == 0x2029 || u == 0x202f ||
                           u == 0x205f || u == 0x2060 || u == 0x3000 || u == 0xfeff)) {
      return true;
    }
    previous = c;
  }
  return false;
}
}  // namespace

QString NotificationService::truncateNotificationLine(const QString &text) {
  static const QRegularExpression spaces(QStringLiteral("\\s+"));
  QString line = text;
  // A toast per message in a flood: the pattern runs only where it can change something.
  if (mayHoldWhiteSpaceRun(line)) line.replace(spaces, QStringLiteral(" "));
  line = line.trimmed();
  // No more characters than UTF-16 units.
  if (line.size() <= 120) return line;
  // Counted again in code points, because a character outside the basic plane takes two UTF-16
  // units: 100 emoji are 200 units, yet they come back whole.
  const QList<uint> chars = line.toUcs4();
  if (chars.size() <= 120) return line;
  // 117 characters and three dots make exactly 120. Cutting the UCS-4 form cannot split a
  // surrogate pair.
  return QString::fromUcs4(reinterpret_cast<const char32_t *>(chars.constData()), 117) + QStringLiteral("...");
}

// An empty key means that grouping is off. With grouping on, a message without a conversation
// shares the key "global" with others of its kind.
QString NotificationService::groupKey(const AppSettings &settings, const QString &conversationId) {
  if (!settings.notificationGroupMessages) return {};
  const QString key = conversationId.trimmed();
  return key.isEmpty() ? QStringLiteral("global") : key;
}

// ---- initialisation --------------------------------------------------------------------------

QCoro::Task<void> NotificationService::initialize() {
  if (_initialized) co_return;
  // Callers that come during a running attempt wait for that one, so the facility is not
  // initialized twice at once. The local shared pointer keeps the attempt alive after
  // _initializing is reset.
  std::shared_ptr<InitRun> run = _initializing;
  if (!run) {
    run = std::make_shared<InitRun>();
    // Set before the coroutine starts: a QCoro task runs at once up to its first suspension, so
    // the attempt may already be over, and have cleared this field, when start() returns.
    _initializing = run;
    // Takes what it needs as parameters and captures nothing. Parameters are kept in the coroutine
    // frame, while captures would live in the lambda object, which is gone at the end of this
    // block.
    auto start = [](NotificationService *self, std::weak_ptr<int> alive,
                    std::shared_ptr<InitRun> mine) -> QCoro::Task<void> {
      try {
        co_await self->initializeInternal();
        if (!alive.expired()) self->_initialized = true;
        mine->done->complete(true);
      } catch (...) {
        mine->done->fail(std::current_exception());
      }
      // Cleared after failure as well as success. After a failure _initialized is still false, so
      // the next initialize() makes a new attempt.
      if (!alive.expired() && self->_initializing == mine) self->_initializing.reset();
    };
    runDetached(start(this, _alive, run), QStringLiteral("notifications.initialize"));
  }
  co_await SharedDone::wait(run->done);
}

QCoro::Task<void> NotificationService::initializeInternal() {
  ToastIdentity identity;
  identity.appName = QString::fromUtf8(kAppName);
  identity.appUserModelId = QString::fromLatin1(kAppUserModelId);
  identity.activatorGuid = QString::fromLatin1(kActivatorGuid);
  // A failing icon lookup costs the toasts their icon, not the whole setup.
  try {
    if (_iconPath) identity.iconPath = _iconPath().value_or(QString());
  } catch (const std::exception &) {
    identity.iconPath.clear();
  }
  std::weak_ptr<int> alive = _alive;
  // The facility keeps this callback and may outlive the service, hence the check before `this` is
  // used.
  std::function<void(const ToastActivation &)> onActivated = [this, alive](const ToastActivation &a) {
    if (!alive.expired()) onActivation(a);
  };
  QCoro::Task<void> started = _facility.initialize(identity, std::move(onActivated));
  co_await std::move(started);
  if (alive.expired()) co_return;
  // If a toast click started the application, its payload is kept here until
  // consumePendingTapPayload() fetches it. A failure to read it is logged and does not make the
  // setup fail.
  try {
    if (const std::optional<ToastActivation> launch = _facility.launchActivation())
      if (std::optional<NotificationTapPayload> p = NotificationTapPayload::fromRaw(launch->payload))
        _pendingLaunchPayload = std::move(*p);
  } catch (const std::exception &e) {
    qCWarning(lcUi).noquote() << "读取通知启动信息失败:" << exceptionText(e);
  }
}

QCoro::Task<NotificationPermissionState> NotificationService::getPermissionState() {
  // The desktop's notification service asks no permission: reachable means granted.
  try {
    co_await initialize();
  } catch (const std::exception &e) {
    qCWarning(lcUi).noquote() << "桌面通知不可用:" << exceptionText(e);
    co_return NotificationPermissionState::unsupported;
  }
  co_return NotificationPermissionState::granted;
}

bool NotificationService::isNotificationAllowedForCurrentWindow() const {
  // With no callback installed the window counts as the primary one. A callback that returns no
  // value means the answer is not known yet, and that throws instead of being read as "no".
  const std::optional<bool> primary = _isPrimary ? _isPrimary() : std::optional<bool>(true);
  if (!primary) throw AppException(QStringLiteral("MultiWindowService 尚未准备当前窗口作用域"));
  return *primary;
}

// ---- toasts -------------------------------------------------------------------------------------

namespace {
// A task that has finished: its failure thrown here, as a co_await would throw it.
void takeFinished(QCoro::Task<void> &task) {
  // Calls await_resume() without ever suspending, so the task must already be finished; the
  // callers check isReady() first.
  auto awaiter = task.operator co_await();
  awaiter.await_resume();
}
}  // namespace

QCoro::Task<void> NotificationService::showMessageNotification(MessageToast toast) {
  // Both checks come before initialize(), so a secondary window or a user with notifications off
  // does not cause the facility to be set up.
  if (!isNotificationAllowedForCurrentWindow()) co_return;
  if (!toast.settings.notificationEnabled) co_return;
  std::weak_ptr<int> alive = _alive;
  // Once set up, nothing to wait for: no task of its own for every toast.
  if (!_initialized) co_await initialize();
  if (alive.expired()) co_return;
  // Held in this coroutine's frame, because showInitialized() takes the settings by reference and
  // the toast itself is given away.
  const AppSettings settings = std::move(toast.settings);
  if (std::optional<QCoro::Task<void>> rest = showInitialized(std::move(toast), settings)) co_await std::move(*rest);
}

// The entry that avoids a coroutine per toast. An empty result means that nothing is left to wait
// for, which covers a toast that was refused, shown or folded into a summary. Failures in the
// synchronous part are thrown straight at the caller, not through a task.
std::optional<QCoro::Task<void>> NotificationService::startMessageNotification(MessageToast &&toast,
                                                                               const AppSettings &settings) {
  if (!isNotificationAllowedForCurrentWindow()) return std::nullopt;
  if (!settings.notificationEnabled) return std::nullopt;
  if (!_initialized) {
    // The settings are copied into the toast only on this path, where the work can go on after the
    // caller's reference has ended.
    toast.settings = settings;
    return showMessageNotification(std::move(toast));
  }
  return showInitialized(std::move(toast), settings);
}

// Runs after setup and is not a coroutine: it goes as far as it can at once, and hands over to
// finishShow() only if the facility needs time. It empties the strings of `toast` as it goes, so
// the order in which they are read matters.
std::optional<QCoro::Task<void>> NotificationService::showInitialized(MessageToast &&toast,
                                                                      const AppSettings &settings) {
  QString title = std::move(toast.title).trimmed();
  if (title.isEmpty()) title = tr("新消息提醒");
  QString body;
  // Hiding the preview replaces the body only; the title is still shown.
  if (!settings.notificationShowPreview) {
    body = tr("你收到了一条新消息");
  } else {
    body = std::move(toast.content).trimmed();
    if (body.isEmpty()) body = tr("你收到了一条新消息");
  }
  // The test on includePayload comes first, so test notifications neither count towards a storm
  // nor vanish into its summary.
  if (toast.includePayload && foldIntoBurst(_clock.nowMs())) {
    // Part of a storm: counted into the burst's summary, not shown on its own.
    _summary.line = truncateNotificationLine(title + u'：' + body);
    _summary.payload = NotificationTapPayload::encode(toast.accountId, toast.accountName.value_or(QString()),
                                                      toast.category, toast.conversationId.value_or(QString()),
                                                      toast.messageId);
    // The summary takes its line, payload and settings from the newest toast of the storm.
    _summary.settings = settings;
    // A running timer needs no restart: when it fires, showSummary() reads the values just stored.
    if (!_summaryTimer || !_summaryTimer->isActive()) {
      // The first summary is shown at once, later ones at least kSummaryRefreshMs apart. If the
      // last was shown 300 ms ago, the wait is kSummaryRefreshMs - 300.
      const qint64 wait = _summary.shownOnce ? kSummaryRefreshMs - (_clock.nowMs() - _summary.shownAtMs) : 0;
      if (wait <= 0) {
        showSummary();
      } else {
        if (!_summaryTimer) {
          _summaryTimer = _clock.createTimer();
          _summaryTimer->setSingleShot(true);
          connect(_summaryTimer.get(), &Timer::timeout, this, [this] { showSummary(); });
        }
        _summaryTimer->start(int(wait));
      }
    }
    return std::nullopt;
  }
  const quint32 id = stableId(toast.messageId, _clock.nowMs());
  const QString conversationId = toast.conversationId.value_or(QString());
  QString conversationKey = conversationId.trimmed();
  // Tracking needs a conversation to file the toast under, and leaves out test notifications,
  // which carry no payload.
  const bool tracked = toast.includePayload && !conversationKey.isEmpty();

  ToastContent content;
  content.id = id;
  QString line;
  if (tracked) {
    // Built before the title and body are moved into `content`, and allocated once at its full
    // length: a title of 4 units and a body of 10 need 15 with the colon.
    line = QString(title.size() + 1 + body.size(), Qt::Uninitialized);
    QChar *out = std::copy(title.cbegin(), title.cend(), line.data());
    *out++ = u'：';
    std::copy(body.cbegin(), body.cend(), out);
  }
  content.title = std::move(title);
  content.body = std::move(body);
  if (toast.includePayload)
    content.payload = NotificationTapPayload::encode(toast.accountId, toast.accountName.value_or(QString()),
                                                     toast.category, conversationId, toast.messageId);
  // Moved only now, because the payload above still reads the account name.
  content.accountLine = std::move(toast.accountName).value_or(QString());
  if (settings.notificationSound) {
    content.soundEvent = soundEvent(settings.notificationSoundFile);
    content.soundName = desktopSoundName(settings.notificationSoundFile);
    content.silent = false;
  } else {
    content.soundEvent = soundEvent(NotificationSound::defaultSound);
    content.silent = true;
  }
  content.groupKey = groupKey(settings, conversationId);
  content.badgeCount = toast.badgeCount;
  // A facility that answers at once shows it here; else its task may have finished already.
  if (std::optional<QCoro::Task<void>> shown = _facility.startShow(std::move(content))) {
    // An unfinished show goes on in finishShow(), where an empty key stands for an untracked
    // toast.
    if (!shown->isReady())
      return finishShow(std::move(*shown), tracked ? std::move(conversationKey) : QString(), id, std::move(line));
    takeFinished(*shown);
  }
  if (!tracked) return std::nullopt;
  // Reached only after the show has succeeded. A failure is thrown before this point, so a toast
  // that never appeared takes no place in its conversation.
  return trackGroupNotification(conversationKey, id, line);
}

// The arguments are taken by value so that they live in the coroutine frame across the wait;
// references to the caller's locals would dangle.
QCoro::Task<void> NotificationService::finishShow(QCoro::Task<void> shown, QString conversationKey, quint32 toastId,
                                                  QString line) {
  std::weak_ptr<int> alive = _alive;
  co_await std::move(shown);
  if (alive.expired() || conversationKey.isEmpty()) co_return;
  if (std::optional<QCoro::Task<void>> rest = trackGroupNotification(conversationKey, toastId, line))
    co_await std::move(*rest);
}

// Bounds the table in batches: nothing happens until it holds twice the limit, then it shrinks to
// one below it, leaving room for the conversation about to join. Long runs of new conversations
// thus pay for a scan only now and then. Forgotten toasts stay on screen; they are just no longer
// counted or withdrawn.
void NotificationService::forgetOldConversations() {
  if (_toastsByConversation.size() < 2 * kTrackedConversations) return;
  std::vector<quint64> serials;
  serials.reserve(size_t(_toastsByConversation.size()));
  for (const ConversationToasts &t : std::as_const(_toastsByConversation)) serials.push_back(t.lastShown);
  // The serial from which on the newest kTrackedConversations - 1 stay (the one asking is the next).
  const auto keep = serials.end() - (kTrackedConversations - 1);
  // A partial sort is enough to find the cut. With a limit of 3 and serials 1 to 6, `keep` points
  // at 5, so 5 and 6 stay and the new conversation is the third. The limit must be at least 2, or
  // `keep` would be end().
  std::nth_element(serials.begin(), keep, serials.end());
  const quint64 oldestKept = *keep;
  _toastsByConversation.removeIf([oldestKept](const auto &it) { return it.value().lastShown < oldestKept; });
}

std::optional<QCoro::Task<void>> NotificationService::trackGroupNotification(const QString &conversationKey,
                                                                             quint32 toastId, const QString &line) {
  // Must come before operator[], which inserts the key, and before the reference is taken, since
  // removing entries can move the others.
  if (!_toastsByConversation.contains(HashedText(conversationKey))) forgetOldConversations();
  ConversationToasts &toasts = _toastsByConversation[HashedText(conversationKey)];
  toasts.lastShown = ++_toastSerial;
  // A message shown again under the same id keeps its place and its earlier line; just the
  // conversation's serial is renewed. Ids and lines have separate limits, so their indexes need
  // not match.
  if (!toasts.ids.contains(toastId)) {
    toasts.ids.append(toastId);
    toasts.lines.append(truncateNotificationLine(line));
    while (toasts.lines.size() > kLinesPerConversation) toasts.lines.removeFirst();
  }
  return closeGroupOverflow(conversationKey, &toasts);
}

// Withdraws the oldest toasts until kToastsPerConversation remain. If a cancel has to be waited
// for, the loop stops and finishCancel() calls back here afterwards, so the cancels of one such
// chain run one after another. That call passes no pointer, because an entry may have moved during
// the wait.
std::optional<QCoro::Task<void>> NotificationService::closeGroupOverflow(const QString &conversationKey,
                                                                         ConversationToasts *toasts) {
  if (!toasts) toasts = &_toastsByConversation[HashedText(conversationKey)];
  while (toasts->ids.size() > kToastsPerConversation) {
    // Removed from the list before the cancel is tried, so a failing cancel is not repeated and
    // the loop still comes to an end.
    const quint32 oldest = toasts->ids.takeFirst();
    const qsizetype conversations = _toastsByConversation.size();
    std::optional<QCoro::Task<void>> cancel;
    try {
      // A facility that answers at once cancels it here; else its task may have finished.
      cancel = _facility.startCancel(oldest);
      if (cancel && cancel->isReady()) {
        QCoro::Task<void> finished = std::move(*cancel);
        // Emptied before takeFinished() can throw. Otherwise the check after the catch would find
        // a moved-from task and pass it on to finishCancel().
        cancel.reset();
        takeFinished(finished);
      }
    } catch (const std::exception &e) {
      qCWarning(lcUi).noquote() << "撤回桌面通知" << oldest << "failed:" << exceptionText(e);
    }
    if (cancel) return finishCancel(std::move(*cancel), oldest, conversationKey);
    // The entry moves only when the table grows (conversations leave it only before a new one
    // joins): it is looked up again when the facility's call led to another conversation's
    // toast.
    if (_toastsByConversation.size() != conversations) toasts = &_toastsByConversation[HashedText(conversationKey)];
  }
  return std::nullopt;
}

QCoro::Task<void> NotificationService::finishCancel(QCoro::Task<void> cancel, quint32 toastId,
                                                    QString conversationKey) {
  std::weak_ptr<int> alive = _alive;
  // A failed withdrawal is logged and swallowed, so that the remaining surplus toasts still get
  // their turn.
  try {
    co_await std::move(cancel);
  } catch (const std::exception &e) {
    qCWarning(lcUi).noquote() << "撤回桌面通知" << toastId << "failed:" << exceptionText(e);
  }
  if (alive.expired()) co_return;
  if (std::optional<QCoro::Task<void>> rest = closeGroupOverflow(conversationKey)) co_await std::move(*rest);
}

// Decides whether a toast is shown alone (false) or counted into the summary (true). With a limit
// of 5 toasts in 2000 ms, five toasts within 400 ms are shown; a sixth at 500 ms starts the storm,
// with a count of 5 and then 6.
bool NotificationService::foldIntoBurst(qint64 nowMs) {
  // A storm has no fixed length: it lasts until a full window has passed since its latest toast.
  if (_summary.active && nowMs - _summary.lastToastMs >= kBurstWindowMs) {
    // The storm is over; its summary stays on screen as it was last shown.
    if (_summaryTimer) _summaryTimer->stop();
    // Also resets shownOnce, so the next storm is announced at once and may sound again.
    _summary = Summary{};
  }
  while (!_recentToastsMs.isEmpty() && nowMs - _recentToastsMs.constFirst() >= kBurstWindowMs)
    _recentToastsMs.removeFirst();
  if (!_summary.active && _recentToastsMs.size() < kBurstToasts) {
    _recentToastsMs.append(nowMs);
    return false;
  }
  if (!_summary.active) {
    _summary.active = true;
    // The toasts already shown one by one are included, so the summary gives the size of the whole
    // storm.
    _summary.count = int(_recentToastsMs.size());
    _recentToastsMs.clear();
  }
  ++_summary.count;
  _summary.lastToastMs = nowMs;
  return true;
}

// Called directly for the first summary and usually by the timer for later ones. It reads the
// state in _summary at the time of the call, so one refresh covers the toasts that arrived in
// between.
void NotificationService::showSummary() {
  ToastContent content;
  content.id = kSummaryToastId;
  content.title = tr("%n 条新消息", nullptr, _summary.count);
  content.body = _summary.line;
  content.payload = _summary.payload;
  // One sound for the storm: its first summary; the replacements are silent.
  if (_summary.settings.notificationSound && !_summary.shownOnce) {
    content.soundEvent = soundEvent(_summary.settings.notificationSoundFile);
  } else {
    content.soundEvent = soundEvent(NotificationSound::defaultSound);
    content.silent = true;
  }
  content.badgeCount = _summary.count;
  // One bubble on the desktop, also while an earlier showing is still under way.
  content.groupKey = QStringLiteral("storm-summary");
  // Noted before the show is tried, so a failed attempt also counts: the next one waits its
  // interval and is silent.
  _summary.shownOnce = true;
  _summary.shownAtMs = _clock.nowMs();
  // Failures end here, because the caller may be the timer, which has nobody to report to, and a
  // message already counted should not fail with its summary.
  try {
    if (std::optional<QCoro::Task<void>> shown = _facility.startShow(std::move(content))) {
      if (!shown->isReady())
        runDetached(finishSummary(std::move(*shown)), QStringLiteral("notifications.summary"));
      else
        takeFinished(*shown);
    }
  } catch (const std::exception &e) {
    qCWarning(lcUi).noquote() << "汇总通知失败:" << exceptionText(e);
  }
}

// Touches no member after the wait, and so needs no check of _alive.
QCoro::Task<void> NotificationService::finishSummary(QCoro::Task<void> shown) {
  try {
    co_await std::move(shown);
  } catch (const std::exception &e) {
    qCWarning(lcUi).noquote() << "汇总通知失败:" << exceptionText(e);
  }
}

QCoro::Task<void> NotificationService::showTestNotification(AppSettings settings,
                                                            std::optional<QString> selectedSoundName) {
  const QString soundName = selectedSoundName.value_or(notificationSoundLabel(settings.notificationSoundFile));
  // The counter keeps two tests in the same millisecond apart, as in "test-1000-0" and
  // "test-1000-1"; with the same id they would be one toast.
  const QString messageId =
      QStringLiteral("test-%1-%2").arg(_clock.nowMs()).arg(_testNotificationSeq++);
  MessageToast toast;
  toast.accountName = tr("系统设置");
  toast.content = settings.notificationShowPreview ? tr("通知功能可用，当前提示音：%1").arg(soundName)
                                                   : tr("通知功能可用。");
  toast.conversationId = QStringLiteral("settings-test");
  toast.messageId = messageId;
  toast.settings = settings;
  toast.title = tr("测试通知");
  // Keeps the test out of storm counting and conversation tracking, and a click on it has no
  // message to open.
  toast.includePayload = false;
  co_await showMessageNotification(std::move(toast));
}

// Forces the switches on in a copy, so a sound can be heard while notifications are off and the
// caller's settings stay as they are. The primary window check still applies.
QCoro::Task<void> NotificationService::previewSound(AppSettings settings, NotificationSound sound) {
  AppSettings preview = settings;
  preview.notificationEnabled = true;
  preview.notificationSound = true;
  preview.notificationShowPreview = true;
  preview.notificationSoundFile = sound;
  co_await showTestNotification(preview, notificationSoundLabel(sound));
}

// ---- taps ------------------------------------------------------------------------------------------

std::optional<NotificationTapPayload> NotificationService::consumePendingTapPayload() {
  // Hands the payload out once; a second call gets nothing, so the launch click is not handled
  // twice.
  return std::exchange(_pendingLaunchPayload, std::nullopt);
}

void NotificationService::onActivation(const ToastActivation &activation) {
  qCDebug(lcUi).noquote() << "toast activated: id" << activation.id << "action" << activation.actionId
                          << "payload" << activation.payload;
  // Without a handler the click is dropped, not kept for later; only the launch payload is stored.
  if (!_onTap) return;
  std::optional<NotificationTapPayload> payload = NotificationTapPayload::fromRaw(activation.payload);
  if (!payload) return;
  runDetached(deliverTap(std::move(*payload)), QStringLiteral("notifications.tap"));
}

QCoro::Task<void> NotificationService::deliverTap(NotificationTapPayload payload) {
  // A copy in the coroutine frame, so that replacing _onTap, or destroying the service, while the
  // tap is being handled does not destroy the running handler.
  TapHandler handler = _onTap;
  if (!handler) co_return;
  try {
    QCoro::Task<void> handled = handler(std::move(payload));
    co_await std::move(handled);
  } catch (const std::exception &e) {
    qCWarning(lcUi).noquote() << "处理桌面通知点击失败:" << exceptionText(e);
  }
}

// Trims the id as showInitialized() does when it files a toast. value() returns a copy and adds no
// entry, so an unknown conversation gives an empty list.
QList<quint32> NotificationService::conversationToastIds(const QString &conversationId) const {
  return _toastsByConversation.value(HashedText(conversationId.trimmed())).ids;
}

QStringList NotificationService::conversationLines(const QString &conversationId) const {
  return _toastsByConversation.value(HashedText(conversationId.trimmed())).lines;
}
