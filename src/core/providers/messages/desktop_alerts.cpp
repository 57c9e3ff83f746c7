/*
 * Decides which new messages become desktop toasts, and after sign-in raises alerts for unread
 * direct messages that came while the operator was away. A live message passes the mute and
 * on-screen checks, reserves its ids and fingerprint, then goes to the toast service; a failure
 * gives the reservation back. Recovery runs from a timer, loads unread conversations account by
 * account, and shares the same reservations, so one message is not announced by both paths. What
 * was shown or seen waiting is kept in preferences. Code that resumes after a wait or from a timer
 * checks a liveness token or guarded pointer before touching members.
 */
#include "core/providers/messages/desktop_alerts.h"

#include <QPointer>
#include <algorithm>
#include <array>
#include <charconv>
#include <exception>

#include "core/json/chat_readers.h"
#include "core/models/message_content.h"
#include "core/providers/account_provider.h"
#include "core/providers/message_provider.h"
#include "core/providers/messages/conversation_access.h"
#include "core/providers/messages/message_state.h"
#include "core/services/notification_service.h"
#include "core/services/scoped_prefs.h"
#include "core/utils/async.h"
#include "core/utils/clock.h"
#include "core/utils/heap_release.h"
#include "core/utils/logging.h"

namespace cj = chat_json;

DesktopAlerts::DesktopAlerts(MessageProvider &facade, MessageState &state) : _facade(facade), _state(state) {}
DesktopAlerts::~DesktopAlerts() = default;

qint64 DesktopAlerts::nowMs() const { return _facade.clock().nowMs(); }
// Empty means no user is signed in: both recovery entry points refuse to go on with an empty
// operator id.
QString DesktopAlerts::operatorId() const { return _state.authUserId.trimmed(); }

// ---- settings ------------------------------------------------------------------------------------

void DesktopAlerts::syncNotificationSettings(const AppSettings &settings) {
  // Read before _settings is replaced; afterwards a change from off to on could no longer be told
  // from alerts that were on all along.
  const bool wasOn = enabled();
  _settings = settings;
  if (settings.notificationEnabled && !wasOn) {
    // Called after the new settings are stored, because scheduling asks enabled() itself and would
    // refuse under the old ones.
    scheduleOfflineUnreadRecovery(QStringLiteral("notification_enabled"));
  } else if (!settings.notificationEnabled && _recoveryTimer) {
    // Alerts were turned off: a pending recovery is dropped whole, and the next schedule call
    // makes a new timer.
    _recoveryTimer->stop();
    _recoveryTimer.reset();
  }
}

// ---- timed texts ------------------------------------------------------------------------------------

TimedTexts::TimedTexts() = default;
TimedTexts::~TimedTexts() = default;

// Linear probing from the home slot: gives the slot that holds the text, or the first free slot,
// which is where a new text belongs. It ends only because the table has free slots, which
// reserveOneMore guarantees; callers must not come here without a table. The hash and length are
// compared first so that the text itself is read only for a likely match.
size_t TimedTexts::probe(QStringView text, size_t hash) const {
  for (size_t at = hash & _mask;; at = (at + 1) & _mask) {
    const Slot &slot = _slots[at];
    if (!slot.text) return at;
    if (slot.hash == hash && slot.length == text.size() && QStringView(slot.text, slot.length) == text) return at;
  }
}

// Moves the slots into a new table; capacity must be a power of two, since _mask picks the low
// bits of the hash. The texts stay in their blocks and the hashes are stored, so no text is read
// or copied here.
void TimedTexts::rehash(size_t capacity) {
  std::unique_ptr<Slot[]> old = std::exchange(_slots, std::make_unique<Slot[]>(capacity));
  // A _mask of 0 stands for no table at all, not for a table of one slot.
  const size_t oldSlots = _mask ? _mask + 1 : 0;
  _mask = capacity - 1;
  for (size_t i = 0; i < oldSlots; ++i) {
    if (!old[i].text) continue;
    // The held texts are all different, so the first free slot from home is right without
    // comparing any text.
    size_t at = old[i].hash & _mask;
    while (_slots[at].text) at = (at + 1) & _mask;
    _slots[at] = old[i];
  }
}

// Keeps the table at most half full. With 64 slots the 32nd text still fits (32 * 2 = 64), and the
// 33rd doubles the table to 128. It must run before a slot is looked up, because a rehash replaces
// the slots.
void TimedTexts::reserveOneMore() {
  constexpr size_t kFirstSlots = 64;
  if (!_mask)
    rehash(kFirstSlots);
  else if (size_t(_size + 1) * 2 > _mask + 1)
    rehash((_mask + 1) * 2);
}

// Removes one slot without leaving a marker. The caller still has to release the text's block, and
// must read its number first, since the slot is overwritten here.
void TimedTexts::eraseSlot(size_t at) {
  // The slots after the gap, up to the run's end, move back when the gap lies between their
  // home slot and where they stand (cyclically): a probe from their home then still meets them.
  size_t gap = at;
  for (size_t next = (gap + 1) & _mask; _slots[next].text; next = (next + 1) & _mask) {
    const size_t home = _slots[next].hash & _mask;
    // Example with 64 slots, the gap at 63 and the next slot at 1: an entry whose home is 62 is 3
    // steps from home and 2 from the gap, so it moves back. One whose home is 0 is only 1 step
    // from home, and stays, as a probe for it never passes 63.
    if (((next - home) & _mask) >= ((next - gap) & _mask)) {
      _slots[gap] = _slots[next];
      gap = next;
    }
  }
  _slots[gap] = Slot{};
  --_size;
}

std::optional<qint64> TimedTexts::timeOf(QStringView text) const {
  // With nothing held there may be no table to probe.
  if (!_size) return std::nullopt;
  const Slot &slot = _slots[probe(text, hashOf(text))];
  if (!slot.text) return std::nullopt;
  return slot.at;
}

// Takes the text out and stores it anew rather than changing its time in place: the copy then lies
// in the newest block, which keeps the blocks in time order for release.
void TimedTexts::put(QStringView text, qint64 at) {
  remove(text);
  putNew(text, at);
}

// Makes sure the last block has space for `units` more; true when a block had to be added. Space
// left in the former last block is given up. A text longer than kBlockUnits gets a block of its
// own size.
bool TimedTexts::makeRoom(qsizetype units) {
  if (!_blocks.empty() && _blocks.back().capacity - _blocks.back().used >= units) return false;
  Block block;
  block.capacity = std::max(kBlockUnits, units);
  block.units = std::make_unique_for_overwrite<char16_t[]>(size_t(block.capacity));
  _blocks.push_back(std::move(block));
  return true;
}

// Copies the text to the end of the last block and counts it as held there. Blocks are not
// regrown, so the pointer given back stays good until the block is dropped.
std::pair<quint32, const char16_t *> TimedTexts::store(QStringView text) {
  makeRoom(text.size());
  Block &block = _blocks.back();
  char16_t *copy = block.units.get() + block.used;
  std::copy_n(text.utf16(), text.size(), copy);
  block.used += text.size();
  ++block.held;
  // The serial names the block even after blocks before it have gone. It may wrap: with
  // _frontSerial at 4294967295 and two blocks, the last one gets serial 0, and release works out 0
  // - 4294967295 = 1, its index.
  return {quint32(_frontSerial + quint32(_blocks.size() - 1)), copy};
}

// For a text known to be absent; a held one would have its slot overwritten while its old block
// still counted it. The slot reference stays good over store, which touches only the blocks.
void TimedTexts::putNew(QStringView text, qint64 at) {
  reserveOneMore();
  const size_t hash = hashOf(text);
  Slot &slot = _slots[probe(text, hash)];
  const auto [block, copy] = store(text);
  slot = Slot{hash, copy, at, qint32(text.size()), block};
  ++_size;
}

// Gives the time already held, left unchanged, or null after taking the text in at `at`. The table
// may grow even when the text turns out to be held, since room has to be there before the lookup.
std::optional<qint64> TimedTexts::putIfAbsent(QStringView text, qint64 at) {
  reserveOneMore();
  const size_t hash = hashOf(text);
  Slot &slot = _slots[probe(text, hash)];
  if (slot.text) return slot.at;
  const auto [block, copy] = store(text);
  slot = Slot{hash, copy, at, qint32(text.size()), block};
  ++_size;
  return std::nullopt;
}

bool TimedTexts::remove(QStringView text) {
  if (!_size) return false;
  const size_t at = probe(text, hashOf(text));
  if (!_slots[at].text) return false;
  // Read now, as eraseSlot clears this slot or moves another entry into it.
  const quint32 block = _slots[at].block;
  eraseSlot(at);
  release(block);
  return true;
}

// Drops the texts taken at or before the cutoff and gives their number. Slots are cleared without
// closing the gaps, so probes are unreliable until the rehash at the end places the rest again.
qsizetype TimedTexts::removeTakenBy(qint64 cutoff) {
  qsizetype gone = 0;
  for (size_t i = 0; _size && i <= _mask; ++i) {
    Slot &slot = _slots[i];
    if (!slot.text || slot.at > cutoff) continue;
    release(slot.block);
    slot = Slot{};
    ++gone;
  }
  if (!gone) return 0;
  // Counted down only after the loop, whose condition reads _size.
  _size -= gone;
  // The slots left are placed again in a table for what is left.
  if (!_size) {
    // The table goes, but release keeps the last text block; only clear lets that go too.
    _slots.reset();
    _mask = 0;
    return gone;
  }
  // The smallest table that stays at most half full: 100 texts left give 256 slots, as 200 is more
  // than 128. This is also where the table shrinks after a flood.
  size_t capacity = 64;
  while (size_t(_size) * 2 > capacity) capacity *= 2;
  rehash(capacity);
  return gone;
}

// The smallest time held, or `bound` when that is smaller or nothing is held. It walks the whole
// table, so it is meant for after a sweep, not for each message.
qint64 TimedTexts::earliest(qint64 bound) const {
  for (size_t i = 0; _size && i <= _mask; ++i)
    if (_slots[i].text) bound = std::min(bound, _slots[i].at);
  return bound;
}

void TimedTexts::clear() {
  _slots.reset();
  _mask = 0;
  _size = 0;
  _blocks.clear();
  // The serials may start again because no slot is left that refers to an old one.
  _frontSerial = 0;
}

// Takes one text off its block's count; call it once per text removed. A block that empties in the
// middle waits until those before it are empty too, so indexes stay serial minus _frontSerial.
void TimedTexts::release(quint32 block) {
  --_blocks[size_t(quint32(block - _frontSerial))].held;
  // The texts come in time order, so the blocks empty from the front; the newest stays to be
  // filled on.
  while (_blocks.size() > 1 && _blocks.front().held == 0) {
    _blocks.pop_front();
    ++_frontSerial;
  }
}

// ---- the id set and fingerprints ----------------------------------------------------------------------

void DesktopAlerts::rememberId(const QString &raw) {
  const QString trimmed = raw.trimmed();
  if (trimmed.isEmpty()) return;
  const HashedText id(trimmed);
  // One lookup: the set grows only when the id is new.
  const qsizetype held = _notifiedSet.size();
  _notifiedSet.insert(id);
  if (_notifiedSet.size() == held) return;
  _notifiedOrder.append(id);
  while (_notifiedOrder.size() > kRememberedIds) _notifiedSet.remove(_notifiedOrder.takeFirst());
}

// Sweeps only when the oldest fingerprint is two windows old, and then drops all that are at least
// one window old. What is left is younger than one window, so the next sweep is more than a window
// away and the cost of walking the table is spread over many messages.
void DesktopAlerts::cleanupExpiredFingerprints(qint64 now) {
  if (_fingerprints.isEmpty() || now - _oldestFingerprintMs < 2 * kFingerprintWindowMs) return;
  const qsizetype gone = _fingerprints.removeTakenBy(now - kFingerprintWindowMs);
  // Exact again after a sweep. Between sweeps it may be older than anything held, when
  // releaseDispatch took the oldest out; that only brings the next sweep forward.
  _oldestFingerprintMs = _fingerprints.earliest(now);
  if (_fingerprints.isEmpty()) _fingerprints.clear();  // the table's storage goes too
  // A flood's fingerprints held megabytes: the allocator gives them back.
  if (gone >= kFingerprintsForHeapRelease) heap_release::soon();
}

// Keeps at most one timer, set for the moment the oldest fingerprint is two windows old, so that
// the memory is given back even when no more messages come.
void DesktopAlerts::scheduleFingerprintSweep() {
  if (_fingerprintSweep || _fingerprints.isEmpty() || _state.disposed) return;
  const qint64 due = _oldestFingerprintMs + 2 * kFingerprintWindowMs - nowMs();
  std::weak_ptr<int> alive = _alive;
  // The clamp covers a sweep that is overdue and a clock that was set back; without it the delay
  // could be negative or far too long.
  _fingerprintSweep = _facade.clock().singleShot(int(std::clamp<qint64>(due, 0, 2 * kFingerprintWindowMs)), &_facade,
                                                 [this, alive] {
                                                   if (alive.expired()) return;
                                                   // Cleared first: with the old pointer still set, the
                                                   // call at the end would not set a new timer.
                                                   _fingerprintSweep = nullptr;
                                                   cleanupExpiredFingerprints(nowMs());
                                                   scheduleFingerprintSweep();
                                                 });
}

// True when the same fingerprint was taken less than a window ago. A repeat does not renew the
// time, so a message repeated without end alerts again once per window instead of staying silent
// for good.
bool DesktopAlerts::rememberFingerprint(QStringView fingerprint) {
  const qint64 now = nowMs();
  cleanupExpiredFingerprints(now);
  const bool wasEmpty = _fingerprints.isEmpty();
  // Not held (the usual case): taken now in the one lookup that finds it absent.
  if (const std::optional<qint64> seen = _fingerprints.putIfAbsent(fingerprint, now)) {
    // An entry can outlive its window, because sweeps wait for two. Only its age decides here, not
    // that it is still held.
    if (now - *seen < kFingerprintWindowMs) return true;
    // Held from an earlier window: taken again now, as the newest.
    _fingerprints.put(fingerprint, now);
  }
  // The second test is for a clock set back: the new entry is then the oldest although it came
  // last.
  if (wasEmpty || now < _oldestFingerprintMs) _oldestFingerprintMs = now;
  scheduleFingerprintSweep();
  return false;
}

// Claims the ids and the fingerprint for one alert, or gives false when one of them was used
// already. All ids are checked before anything is written, and the fingerprint comes last because
// checking it also records it; a refusal thus leaves no new id behind.
bool DesktopAlerts::reserveDispatch(const QString &messageId, const QString &dedupeId, const QString &fingerprint,
                                    const QStringList &extraIds) {
  const QString id = messageId.trimmed();
  const QString dedupe = dedupeId.trimmed();
  if ((!id.isEmpty() && _notifiedSet.contains(HashedText(id))) ||
      (!dedupe.isEmpty() && _notifiedSet.contains(HashedText(dedupe))))
    return false;
  QStringList extras;
  for (const QString &e : extraIds)
    if (!e.trimmed().isEmpty()) extras.append(e.trimmed());
  for (const QString &known : std::as_const(extras))
    if (_notifiedSet.contains(HashedText(known))) return false;
  if (!fingerprint.isEmpty() && rememberFingerprint(fingerprint)) return false;
  rememberId(id);
  rememberId(dedupe);
  for (const QString &e : std::as_const(extras)) rememberId(e);
  return true;
}

bool DesktopAlerts::reserveDM(const QString &messageId, const QString &dedupeId, QStringView fingerprint) {
  // reserveDispatch without extra ids for keys that need no trimming (the message id trimmed
  // and not empty, the keys as made), each id looked up once: it is put in, and the set's
  // size tells whether it was there; a later refusal takes out what was put in.
  const HashedText id(messageId);
  // Measured before the insert: one more afterwards means the message id was new, and two more
  // (held + 2) that the dedupe id was new as well.
  const qsizetype held = _notifiedSet.size();
  _notifiedSet.insert(id);
  if (_notifiedSet.size() == held) return false;
  bool dedupeNew = false;
  HashedText dedupe;
  if (!dedupeId.isEmpty()) {
    dedupe = HashedText(dedupeId);
    _notifiedSet.insert(dedupe);
    dedupeNew = _notifiedSet.size() == held + 2;
    // A dedupe id equal to the message id was found only because it was put in just above, so that
    // is no duplicate. In every other case the message id has to come out again.
    if (!dedupeNew && dedupeId != messageId) {
      _notifiedSet.remove(id);
      return false;
    }
  }
  if (!fingerprint.isEmpty() && rememberFingerprint(fingerprint)) {
    // The ids are not in _notifiedOrder yet, so taking them out of the set undoes everything.
    _notifiedSet.remove(id);
    if (dedupeNew) _notifiedSet.remove(dedupe);
    return false;
  }
  // In the order rememberId keeps, the oldest let go (neither of the two: they were new).
  _notifiedOrder.append(id);
  if (dedupeNew) _notifiedOrder.append(std::move(dedupe));
  while (_notifiedOrder.size() > kRememberedIds) _notifiedSet.remove(_notifiedOrder.takeFirst());
  return true;
}

// Undoes a reservation after a failed toast, so that the same message can alert when it is
// delivered again. Set and order list are changed together; an id left in the order list alone
// would later push out a newer use of the same id.
void DesktopAlerts::releaseDispatch(const QString &messageId, const QString &dedupeId, QStringView fingerprint) {
  for (const QString &raw : {messageId, dedupeId}) {
    const QString trimmed = raw.trimmed();
    if (trimmed.isEmpty()) continue;
    const HashedText id(trimmed);
    if (_notifiedSet.remove(id)) _notifiedOrder.removeOne(id);
  }
  _fingerprints.remove(fingerprint.trimmed());
}

namespace {
constexpr QStringView kDedupePrefix = u"cs-chat-notify";
constexpr QStringView kFingerprintPrefix = u"cs-chat-fingerprint";

// The message type's name (messageTypeName's), held once per type.
QStringView typeNameOf(MessageType type) {
  static const std::array<QString, kMessageTypeCount> names = [] {
    std::array<QString, kMessageTypeCount> n;
    for (int i = 0; i < kMessageTypeCount; ++i) n[size_t(i)] = messageTypeName(MessageType(i));
    return n;
  }();
  const int i = int(type);
  return i >= 0 && i < kMessageTypeCount ? QStringView(names[size_t(i)]) : QStringView(u"unknown");
}

// Gives back the position after the piece, so that calls can be chained.
char16_t *put(char16_t *out, QStringView piece) { return std::copy_n(piece.utf16(), piece.size(), out); }

// A DM key: `prefix`, then "|account|conversation|me or other|sender|type|second|content",
// the fields trimmed, written into one string made to size; null when the message has no
// conversation.
QString dmKey(QStringView prefix, const QString &accountId, const QString &conversationId, const Message &m) {
  const QStringView conversation = QStringView(conversationId).trimmed();
  if (conversation.isEmpty()) return {};
  const QStringView account = QStringView(accountId).trimmed();
  const QStringView sender = QStringView(m->senderId).trimmed();
  const QStringView content = QStringView(m->content).trimmed();
  const QStringView type = typeNameOf(m->type);
  const QStringView side = m->isMe ? QStringView(u"me") : QStringView(u"other");
  // A qint64 takes at most 20 characters with its sign, so to_chars cannot run out of room.
  char secondText[24];
  const auto written = std::to_chars(secondText, secondText + sizeof secondText, m->timestampMs / 1000);
  const qsizetype secondSize = written.ptr - secondText;
  // The 7 is for the separators. The string is uninitialised, so this sum must match exactly what
  // is written below; a new field needs its size and its separator counted here.
  QString key(prefix.size() + account.size() + conversation.size() + side.size() + sender.size() + type.size() +
                  secondSize + content.size() + 7,
              Qt::Uninitialized);
  char16_t *out = reinterpret_cast<char16_t *>(key.data());
  out = put(out, prefix);
  *out++ = u'|';
  out = put(out, account);
  *out++ = u'|';
  out = put(out, conversation);
  *out++ = u'|';
  out = put(out, side);
  *out++ = u'|';
  out = put(out, sender);
  *out++ = u'|';
  out = put(out, type);
  *out++ = u'|';
  out = std::copy(secondText, written.ptr, out);
  *out++ = u'|';
  put(out, content);
  return key;
}

// Writes the fingerprint of `dedupeId` (its tail under the fingerprint's prefix) into `into`,
// in the storage `into` already has; false, `into` untouched, when `dedupeId` is no DM key.
bool writeFingerprint(QString &into, const QString &dedupeId) {
  if (!dedupeId.startsWith(kDedupePrefix)) return false;
  const QStringView tail = QStringView(dedupeId).sliced(kDedupePrefix.size());
  into.resize(kFingerprintPrefix.size() + tail.size());
  put(put(reinterpret_cast<char16_t *>(into.data()), kFingerprintPrefix), tail);
  return true;
}
}  // namespace

QString DesktopAlerts::buildDedupeId(const QString &accountId, const QString &conversationId, const Message &m) {
  return dmKey(kDedupePrefix, accountId, conversationId, m);
}

QString DesktopAlerts::buildFingerprint(const QString &accountId, const QString &conversationId, const Message &m) {
  return dmKey(kFingerprintPrefix, accountId, conversationId, m);
}

std::pair<QString, QString> DesktopAlerts::buildDedupeIdAndFingerprint(const QString &accountId,
                                                                      const QString &conversationId,
                                                                      const Message &m) {
  QString dedupe = buildDedupeId(accountId, conversationId, m);
  // Null when the dedupe id is null, as writeFingerprint then leaves the new string alone.
  QString fingerprint = fingerprintOfDedupeId(dedupe);
  return {std::move(dedupe), std::move(fingerprint)};
}

QString DesktopAlerts::fingerprintOfDedupeId(const QString &dedupeId) {
  QString fingerprint;
  writeFingerprint(fingerprint, dedupeId);
  return fingerprint;
}

// The view looks into _fingerprintText and holds only until the next call. rememberFingerprint
// copies the text when it takes it in, so passing the view on at once is enough.
QStringView DesktopAlerts::fingerprintInPlace(const QString &dedupeId) {
  // The text's storage is kept from one message to the next: no allocation per message.
  if (!writeFingerprint(_fingerprintText, dedupeId)) return {};
  return _fingerprintText;
}

// ---- texts ------------------------------------------------------------------------------------------------

QString DesktopAlerts::truncateForDisplay(const QString &text, int maxLength) {
  if (maxLength < 0) maxLength = 0;
  if (text.size() <= maxLength) return text;
  int cut = maxLength;
  // Does not cut a surrogate pair in half: for "ab" and an emoji (4 units) with a limit of 3, unit
  // 2 is a high surrogate, so the cut moves to 2 and the result is "ab...". The dots come on top
  // of the limit.
  if (cut > 0 && text.at(cut - 1).isHighSurrogate()) --cut;
  return text.left(cut) + QStringLiteral("...");
}

// The type after normalizing decides, which may not be the raw message's. Media get a fixed
// sentence; other types show their text, or a general sentence when it is blank or the
// empty-message placeholder.
QString DesktopAlerts::buildContent(const Message &raw) const {
  const Message m = message_content::normalizeForDisplay(raw);
  QString text;
  switch (m->type) {
    case MessageType::image:
      text = tr("收到一条图片/贴纸消息");
      break;
    case MessageType::video:
      text = tr("收到一条视频消息");
      break;
    case MessageType::audio:
      text = tr("收到一条语音消息");
      break;
    case MessageType::file:
      text = tr("收到一条文件消息");
      break;
    default: {
      const QString content = m->content.trimmed();
      text = content.isEmpty() || content == QStringLiteral("[空消息]") ? tr("你收到了一条新私信") : content;
    }
  }
  return truncateForDisplay(text, kBodyLength);
}

// Takes the first that is not blank: the display name, the TikTok id with "@", then a label with
// the account id. The label also serves while no account provider is bound or the account is not
// known.
QString DesktopAlerts::resolveAccountName(const QString &accountId) const {
  const QString id = accountId.trimmed();
  if (id.isEmpty()) return {};
  if (AccountProvider *accounts = _facade.boundAccountProvider())
    if (const std::optional<Account> a = accounts->getAccountById(id)) {
      const QString name = a->displayName().trimmed();
      if (!name.isEmpty()) return name;
      if (!a->tiktokId.trimmed().isEmpty()) return QStringLiteral("@") + a->tiktokId.trimmed();
    }
  return tr("账号 %1").arg(id);
}

// ---- workstation notices -------------------------------------------------------------------------------

QCoro::Task<void> DesktopAlerts::raiseNotice(WorkstationNotice n, AppSettings settings) {
  NotificationService::MessageToast toast;
  toast.accountName = n.accountName;
  toast.content = n.content;
  toast.conversationId = n.groupKey;
  toast.messageId = n.id;
  toast.settings = settings;
  toast.title = n.title.isEmpty() ? tr("新消息提醒") : n.title;
  toast.accountId = n.accountId.value_or(QString());
  toast.category = n.category;
  co_await _facade.notificationService().showMessageNotification(std::move(toast));
}

QCoro::Task<void> DesktopAlerts::notifyNewUnreadMessages(QSet<QString> previousUnreadIds, AppSettings settings) {
  if (!settings.notificationEnabled) co_return;
  // The provider can be destroyed while a toast is awaited. The pointer turns null then, and the
  // loop tests it before reading any member.
  QPointer<MessageProvider> owner(&_facade);
  // Gathered in full before the first wait, because the notice list may change while a toast is
  // being shown.
  QList<WorkstationNotice> fresh;
  for (const WorkstationNotice &n : _links.workstationNotices())
    if (!n.read && !previousUnreadIds.contains(n.id) && !_notifiedSet.contains(HashedText(n.id))) fresh.append(n);
  for (const WorkstationNotice &n : std::as_const(fresh)) {
    if (!owner || _state.disposed) co_return;
    // Asked again: another call may have raised this notice during an earlier wait.
    if (_notifiedSet.contains(HashedText(n.id))) continue;
    // Remembered before the wait, so that a call running meanwhile does not raise it a second
    // time.
    rememberId(n.id);
    co_await raiseNotice(n, settings);
  }
}

QCoro::Task<void> DesktopAlerts::notifySingleMessageIfNeeded(WorkstationNotice n, AppSettings settings) {
  if (!settings.notificationEnabled || n.read || n.id.isEmpty() || _notifiedSet.contains(HashedText(n.id))) co_return;
  // Set before the wait here too; a toast that fails leaves the notice marked as notified.
  rememberId(n.id);
  co_await raiseNotice(std::move(n), std::move(settings));
}

// ---- direct messages ---------------------------------------------------------------------------------------

std::optional<Conversation> DesktopAlerts::lookUpConversation(const QString &accountId,
                                                              const QString &conversationId) const {
  // The account's full list first: it holds the row as the store keeps it (mute included),
  // while the visible list may show an older copy.
  std::optional<Conversation> found;
  if (!accountId.trimmed().isEmpty())
    found = _state.findInAccountList(accountId.trimmed(), conversationId);
  if (!found) found = _state.findConversation(conversationId);
  return found;
}

// True means the message was reserved and handed to raiseDM, not that a toast appeared. The
// reservation comes last: a message turned down for mute, an open conversation or a missing id
// must not use up its ids.
bool DesktopAlerts::notifyCSChatMessageIfNeeded(const QString &accountId, const QString &conversationId,
                                                bool countsAsNew, const Message &message) {
  if (_state.disposed || !enabled() || !countsAsNew || message->isMe) return false;
  const std::optional<Conversation> conversation = lookUpConversation(accountId, conversationId);
  // A conversation found in neither list counts as not muted, so a first message from a new
  // contact still alerts.
  if (conversation && conv::isMuted(*conversation)) return false;
  if (_links.conversationOnScreen(accountId, conversationId)) return false;
  const QString messageId = message->id.trimmed();
  if (messageId.isEmpty()) return false;
  // The fingerprint is the dedupe id under its own prefix, made where its text is kept.
  const QString dedupe = buildDedupeId(accountId, conversationId, message);
  if (!reserveDM(messageId, dedupe, fingerprintInPlace(dedupe))) return false;
  // The toast is made at once, so the row looked up above is the one it would look up.
  raiseDM(accountId, conversationId, message, messageId, dedupe, conversation);
  return true;
}

// Tells whether the texts kept for the current batch of chat events may be used, and empties them
// when a new batch has begun. Outside a batch nothing is read from them or kept, so a changed name
// or language shows at the latest with the next batch.
bool DesktopAlerts::sliceTextsCurrent() {
  if (!_state.chatEventBatchActive) return false;
  if (_sliceTexts.serial != _state.chatEventBatchSerial) {
    _sliceTexts = SliceTexts{};
    _sliceTexts.serial = _state.chatEventBatchSerial;
  }
  return true;
}

QString DesktopAlerts::dmTitle(const QString &sender) {
  const bool inSlice = sliceTextsCurrent();
  // The null test is needed: in a fresh cache the sender is empty and would match a message
  // without a sender name.
  if (inSlice && !_sliceTexts.title.isNull() && _sliceTexts.sender == sender) return _sliceTexts.title;
  QString title;
  if (!sender.isEmpty() && sender != QStringLiteral("未知用户")) {
    if (!inSlice) {
      title = tr("%1 发来新私信").arg(sender);
    } else {
      // The translated pattern, with %1 still in it, is kept for the batch; each further sender
      // costs only the arg call and no translation lookup.
      if (_sliceTexts.namedTitle.isNull()) _sliceTexts.namedTitle = tr("%1 发来新私信");
      title = _sliceTexts.namedTitle.arg(sender);
    }
  } else {
    title = tr("收到新的 TikTok 私信");
  }
  if (inSlice) {
    _sliceTexts.sender = sender;
    _sliceTexts.title = title;
  }
  return title;
}

QString DesktopAlerts::sliceAccountName(const QString &accountId) {
  const bool inSlice = sliceTextsCurrent();
  if (inSlice && _sliceTexts.hasAccount && _sliceTexts.accountId == accountId) return _sliceTexts.accountName;
  QString name = resolveAccountName(accountId);
  if (inSlice) {
    // A flag of its own, since an empty account id would equal the fresh cache's, and an empty
    // name is a valid result.
    _sliceTexts.hasAccount = true;
    _sliceTexts.accountId = accountId;
    _sliceTexts.accountName = name;
  }
  return name;
}

void DesktopAlerts::raiseDM(const QString &accountId, const QString &conversationId, const Message &message,
                            const QString &messageId, const QString &dedupe,
                            const std::optional<Conversation> &conversation) {
  // Plain code up to the point where something has to be waited for: the toast is made and
  // shown here, and a task is made only for what the toast service has left to wait for.
  try {
    NotificationService &service = _facade.notificationService();
    // The settings held (alerts are on, so there are some), read in place.
    const AppSettings &settings = *_settings;
    // A toast the service would not show (another window's, or alerts off) is not made; the
    // service's own checks, in its order (a window not set up yet fails here as there).
    if (!service.isNotificationAllowedForCurrentWindow() || !settings.notificationEnabled) return;
    NotificationService::MessageToast toast;
    toast.title = dmTitle(message->senderName.trimmed());
    // The badge is at least 1, even when the conversation is unknown or its count has not caught
    // up with this message.
    toast.badgeCount = conversation && conv::unreadCount(*conversation) >= 1 ? conv::unreadCount(*conversation) : 1;
    QString accountName = sliceAccountName(accountId);
    if (!accountName.isEmpty()) toast.accountName = std::move(accountName);
    toast.content = buildContent(message);
    toast.conversationId = conversationId;
    toast.messageId = messageId;
    toast.accountId = accountId;
    // No task means the service finished at once. Otherwise the rest runs on its own, with
    // finishDM giving the reservation back should it fail.
    if (std::optional<QCoro::Task<void>> rest = service.startMessageNotification(std::move(toast), settings))
      runDetached(finishDM(std::move(*rest), messageId, dedupe), QStringLiteral("alerts.dm"));
    // Not "while away" at the next start either.
    noteSeenLater(seenKey(operatorId(), accountId, conversationId, message->timestampMs, QStringLiteral("live")));
  } catch (const std::exception &e) {
    // Without this the failed message would count as notified, and a second delivery would be
    // refused as a duplicate.
    releaseDispatch(messageId, dedupe, fingerprintOfDedupeId(dedupe));
    qCWarning(lcMessages).noquote() << "展示客服私信通知失败: " + exceptionText(e);
  }
}

// The ids come by value, as this runs on after raiseDM has returned. If the alerts object has gone
// by the time of a failure, only the log line is written.
QCoro::Task<void> DesktopAlerts::finishDM(QCoro::Task<void> rest, QString messageId, QString dedupe) {
  std::weak_ptr<int> alive = _alive;
  try {
    co_await std::move(rest);
  } catch (const std::exception &e) {
    if (!alive.expired()) releaseDispatch(messageId, dedupe, fingerprintOfDedupeId(dedupe));
    qCWarning(lcMessages).noquote() << "展示客服私信通知失败: " + exceptionText(e);
  }
}

// ---- offline-unread recovery -------------------------------------------------------------------------------------

bool DesktopAlerts::recoveryPending() const { return _recoveryTimer && _recoveryTimer->isActive(); }

// Arms the one recovery timer; true when armed. A later call replaces the reason and starts the
// delay again, so a burst of triggers leads to one run. Once _recoveryKey holds this operator,
// recovery is done for them and further calls are refused.
bool DesktopAlerts::scheduleOfflineUnreadRecovery(const QString &reason, bool allowWhileInProgress, bool autoRetry) {
  if (_state.disposed || !enabled()) return false;
  const QString op = operatorId();
  if (op.isEmpty() || _recoveryKey == op) return false;
  if (_recoveryRunning && !allowWhileInProgress) return false;
  // Attempts are counted when a retry starts, not when it is scheduled, so setting the timer again
  // does not use one up.
  if (autoRetry && _recoveryAttempts >= kRecoveryRetries) return false;
  if (!_recoveryTimer) {
    _recoveryTimer = _facade.clock().createTimer();
    _recoveryTimer->setSingleShot(true);
    QObject::connect(_recoveryTimer.get(), &Timer::timeout, &_facade,
                     [this] { startScheduledRecovery(_pendingReason, _pendingAutoRetry); });
  }
  _recoveryTimer->stop();
  _pendingReason = reason;
  _pendingAutoRetry = autoRetry;
  _scheduledReasons.append(reason);
  _recoveryTimer->start(autoRetry ? kRecoveryRetryMs : kRecoveryDelayMs);
  emit _facade.offlineUnreadRecoveryScheduled(reason);
  return true;
}

void DesktopAlerts::startScheduledRecovery(QString reason, bool autoRetry) {
  // All conditions are tested again, since the user, the settings or a running recovery may have
  // changed during the delay.
  if (_state.disposed || !enabled()) return;
  const QString op = operatorId();
  if (op.isEmpty() || _recoveryKey == op || _recoveryRunning) return;
  if (autoRetry) ++_recoveryAttempts;
  qCInfo(lcMessages).noquote() << QStringLiteral("调度登录后离线私信补提醒: reason=%1, autoRetry=%2, attempt=%3")
                                      .arg(reason, autoRetry ? QStringLiteral("true") : QStringLiteral("false"))
                                      .arg(_recoveryAttempts);
  runDetached(recoverOfflineUnreadMessageNotifications(*_settings), QStringLiteral("alerts.recovery"));
}

QCoro::Task<void> DesktopAlerts::recoverOfflineUnreadMessageNotifications(AppSettings settings) {
  // Can itself arm the timer when these settings turn alerts on; that timer is stopped below, once
  // this run is sure to go on.
  syncNotificationSettings(settings);
  const QString op = operatorId();
  if (!settings.notificationEnabled || op.isEmpty() || _recoveryKey == op || _recoveryRunning) co_return;
  AccountProvider *accounts = _facade.boundAccountProvider();
  if (!accounts || accounts->isLoading() || accounts->error() || accounts->accounts().isEmpty()) {
    // Accounts still loading or failed to load: tried again later as a counted retry, so it does
    // not go on for ever.
    scheduleOfflineUnreadRecovery(QStringLiteral("account_provider_not_ready"), false, true);
    co_return;
  }
  if (_recoveryTimer) _recoveryTimer->stop();
  // Set before the first wait, which is what keeps a second run out.
  _recoveryRunning = true;
  std::weak_ptr<int> alive = _alive;
  std::exception_ptr failure;
  try {
    co_await runRecovery(settings);
  } catch (...) {
    // Held rather than passed on at once: the object must first be known to be alive, and the
    // running flag cleared, or a failure would block every later recovery.
    failure = std::current_exception();
  }
  if (alive.expired()) co_return;
  _recoveryRunning = false;
  if (failure) std::rethrow_exception(failure);
}

// Finds the unread conversations, raises up to kRecoveryAlerts alerts and then marks the operator
// as done, or schedules a retry when nothing unread was found. A change of user or disposal during
// the loads ends it without marking anything.
QCoro::Task<void> DesktopAlerts::runRecovery(AppSettings settings) {
  std::weak_ptr<int> alive = _alive;
  // Compared after each load: rows fetched under one sign-in must not be announced or stored under
  // another.
  const quint64 revision = _state.authRevision;
  const QString op = operatorId();
  // A copy of its own: the Due entries point into it, so it must not be changed while they are in
  // use, and a refresh in the provider leaves it alone.
  QList<Account> accounts = _facade.boundAccountProvider()->accounts();
  QList<Candidate> candidates;
  const QStringList seenBefore = seenMessages();
  // Taken before the loop adds to `waiting`, so that rows looked at in this run do not count as
  // seen already.
  const QSet<QString> known(seenBefore.cbegin(), seenBefore.cend());
  const std::optional<qint64> seenUntilBefore = seenUntil(op);
  std::optional<qint64> stoppedAt;
  // The unread conversations looked at now: the operator has seen them waiting.
  QStringList waiting;
  bool examined = false;
  bool transientFailure = false;
  // The accounts with unread conversations, the latest active first (those whose activity is
  // not known before them, else in display order): a conversation is never more recent than
  // its account's latest activity, so once five candidates are in hand, an account older than
  // the fifth of them can add none of the five alerts, nor can any after it. With thousands
  // of accounts the loads stop after a few instead of one for every account.
  struct Due {
    const Account *account;
    qsizetype displayIndex;
    std::optional<qint64> activeMs;
  };
  QList<Due> due;
  QHash<QString, qsizetype> displayIndex;
  for (qsizetype i = 0; i < accounts.size(); ++i) {
    const Account &a = accounts.at(i);
    if (a.id.trimmed().isEmpty() || a.unreadCount <= 0) continue;
    due.append({&a, i, a.lastActiveAt ? std::optional<qint64>(a.lastActiveAt->toMSecsSinceEpoch()) : std::nullopt});
    displayIndex.insert(a.id.trimmed(), i);
  }
  std::stable_sort(due.begin(), due.end(), [](const Due &x, const Due &y) {
    // An unknown time sorts before a known one; two unknown ones compare equal, and the stable
    // sort leaves them in display order.
    if (!x.activeMs || !y.activeMs) return !x.activeMs && y.activeMs;
    return *x.activeMs > *y.activeMs;
  });
  // Newest first; equal times in display order, as the list of every account gave them.
  const auto newerCandidate = [&](const Candidate &x, const Candidate &y) {
    if (x.lastActiveAtMs != y.lastActiveAtMs) return x.lastActiveAtMs > y.lastActiveAtMs;
    return displayIndex.value(x.accountId) < displayIndex.value(y.accountId);
  };
  // An account's activity may be kept to the second where its conversations' is to the
  // millisecond.
  constexpr qint64 kActivityGrainMs = 1000;
  for (const Due &d : std::as_const(due)) {
    const Account &a = *d.account;
    const QString id = a.id.trimmed();
    if (d.activeMs && candidates.size() >= kRecoveryAlerts) {
      // Only the first five need to be in order to read the fifth. Each account adds at most one
      // candidate, and equal times are settled by display order.
      std::partial_sort(candidates.begin(), candidates.begin() + kRecoveryAlerts, candidates.end(), newerCandidate);
      // Example in milliseconds: with the fifth candidate at 10000500, an account active at
      // 9999000 ends the loop, as 9999000 + 1000 is still older. One at 10000000 is loaded,
      // because its newest conversation could be at 10000900.
      if (*d.activeMs + kActivityGrainMs < candidates.at(kRecoveryAlerts - 1).lastActiveAtMs) {
        // What this account and those after it hold is seen waiting up to its activity.
        stoppedAt = *d.activeMs + kActivityGrainMs;
        break;
      }
    }
    // Nothing in it is newer than what an earlier recovery saw waiting.
    if (d.activeMs && seenUntilBefore && *d.activeMs + kActivityGrainMs <= *seenUntilBefore) continue;
    try {
      // Unfiltered: the operator's list filter and search must not hide unread conversations.
      QCoro::Task<QList<Conversation>> load = _links.loadAccountList(id, kRecoveryPageSize);
      const QList<Conversation> rows = co_await std::move(load);
      if (alive.expired() || _state.disposed || revision != _state.authRevision) co_return;
      for (const Conversation &row : rows)
        if (row->unreadCount > 0)
          waiting.append(seenKey(op, id, row->id, row->lastActiveTimeMs, QString::number(row->unreadCount)));
      if (std::optional<Candidate> c = pickCandidate(id, rows, known, seenUntilBefore)) candidates.append(std::move(*c));
    } catch (const std::exception &e) {
      // One account's failure does not end the run; the others are still loaded, and the failure
      // only decides the reason given for a retry.
      if (alive.expired() || _state.disposed) co_return;
      qCWarning(lcMessages).noquote() << QStringLiteral("登录后补发离线私信提醒失败(%1): ").arg(id) + exceptionText(e);
      transientFailure = true;
    }
    examined = true;
  }
  if (!candidates.isEmpty()) {
    // Needed even after the partial sorts above: they ordered only the front, and candidates may
    // have been added since.
    std::stable_sort(candidates.begin(), candidates.end(), newerCandidate);
    if (candidates.size() > kRecoveryAlerts) candidates.resize(kRecoveryAlerts);
    QStringList shown = shownOfflineAlerts();
    // The list as it was before this run. `shown` grows with each toast and would mix in the
    // alerts raised here.
    const QStringList shownBefore = shown;
    for (const Candidate &c : std::as_const(candidates)) {
      const QString alertId = offlineAlertId(c);
      // Raised at an earlier start or sign-in, and nothing new came since (a new message
      // changes the conversation's activity time or unread count, and so the id).
      if (shownBefore.contains(op + u'|' + alertId)) continue;
      const QString dedupe = buildDedupeId(c.accountId, c.conversationId, c.message);
      const QString fingerprint = buildFingerprint(c.accountId, c.conversationId, c.message);
      // Refuses a message that was already announced live, through its id, dedupe id or
      // fingerprint, and also claims the offline alert's id.
      if (!reserveDispatch(c.message->id, dedupe, fingerprint, {alertId})) continue;
      const QString name = c.displayName.trimmed();
      NotificationService::MessageToast toast;
      toast.title = !name.isEmpty() && name != QStringLiteral("未知用户") ? tr("%1 在离线期间发来私信").arg(name)
                                                                        : tr("离线期间收到新的 TikTok 私信");
      const QString accountName = resolveAccountName(c.accountId);
      if (!accountName.isEmpty()) toast.accountName = accountName;
      toast.content = buildOfflineContent(c);
      toast.conversationId = c.conversationId;
      toast.messageId = alertId;
      toast.settings = settings;
      toast.accountId = c.accountId;
      toast.badgeCount = c.unreadCount;
      co_await _facade.notificationService().showMessageNotification(std::move(toast));
      if (alive.expired() || _state.disposed) co_return;
      // Taken out and put back at the end, so it counts as the newest when the list is cut from
      // the front. The list is stored after each toast: if the program ends midway, those already
      // shown are not repeated.
      shown.removeAll(op + u'|' + alertId);
      shown.append(op + u'|' + alertId);
      rememberOfflineAlerts(shown);
    }
    // Stored only after the alerts, so a run that ends during them does not mark conversations as
    // seen that were never announced.
    rememberSeen(waiting);
    if (stoppedAt) rememberSeenUntil(op, *stoppedAt);
    // Closes recovery for this operator until clearForOperatorSwitch or another user id.
    _recoveryKey = op;
    _recoveryAttempts = 0;
    co_return;
  }
  rememberSeen(waiting);
  if (!waiting.isEmpty()) {
    // Unread conversations there are, each one the operator has already been told of or has
    // seen waiting: nothing is news, and nothing more will be.
    _recoveryKey = op;
    _recoveryAttempts = 0;
    co_return;
  }
  const QString reason = transientFailure ? QStringLiteral("offline_unread_candidate_transient_failure")
                         : examined       ? QStringLiteral("offline_unread_candidates_not_ready")
                                          : QStringLiteral("offline_unread_accounts_not_observed_yet");
  // This run is still marked as running, hence the first true. When the schedule is refused, for
  // example because the retries are used up, the operator is marked as done.
  if (!scheduleOfflineUnreadRecovery(reason, true, true)) {
    _recoveryKey = op;
    _recoveryAttempts = 0;
  }
}

// A missing or unreadable list counts as empty: an alert may then be repeated, but recovery goes
// on.
QStringList DesktopAlerts::storedList(const QString &key) const {
  try {
    return _facade.prefs().getStringList(key).value_or(QStringList());
  } catch (const std::exception &e) {
    qCWarning(lcMessages).noquote() << "读取已提醒记录失败:" << exceptionText(e);
    return {};
  }
}

void DesktopAlerts::storeList(const QString &key, QStringList list, const QString &label) {
  try {
    // The lambda captures nothing on purpose. It is destroyed at the end of this statement while
    // the coroutine may still be waiting; parameters are kept in the coroutine's frame, captures
    // would not be. The guarded pointer skips the write when the preferences are gone.
    runDetached([](QPointer<ScopedPrefs> prefs, QString key, QStringList list) -> QCoro::Task<void> {
      if (prefs) co_await prefs->setStringList(key, list);
    }(QPointer<ScopedPrefs>(&_facade.prefs()), key, std::move(list)),
                label);
  } catch (const std::exception &e) {
    qCWarning(lcMessages).noquote() << "保存已提醒记录失败:" << exceptionText(e);
  }
}

QStringList DesktopAlerts::shownOfflineAlerts() const { return storedList(kShownOfflineAlertsKey); }

void DesktopAlerts::rememberOfflineAlerts(QStringList shown) {
  while (shown.size() > kShownOfflineAlerts) shown.removeFirst();
  // Cut from the front, where the oldest alerts are; the caller's own list keeps its full length.
  storeList(kShownOfflineAlertsKey, std::move(shown), QStringLiteral("alerts.recovery.remember"));
}

QString DesktopAlerts::seenKey(const QString &operatorId, const QString &accountId, const QString &conversationId,
                              qint64 activeMs, const QString &state) {
  // By the second: the list gives the last activity in seconds, a live message its own time.
  const qint64 second = activeMs >= 0 ? activeMs / 1000 : -((-activeMs + 999) / 1000);
  return QStringList{operatorId.trimmed(), accountId.trimmed(), conversationId.trimmed(), QString::number(second),
                     state}
      .join(u'|');
}

QStringList DesktopAlerts::seenMessages() const { return storedList(kSeenMessagesKey); }

// Entries have the form "operator|milliseconds". One whose number cannot be read is passed over as
// if it were not there.
std::optional<qint64> DesktopAlerts::seenUntil(const QString &op) const {
  const QString prefix = op + u'|';
  for (const QString &entry : storedList(kSeenUntilKey)) {
    if (!entry.startsWith(prefix)) continue;
    bool ok = false;
    const qint64 ms = QStringView(entry).mid(prefix.size()).toLongLong(&ok);
    if (ok) return ms;
  }
  return std::nullopt;
}

void DesktopAlerts::rememberSeenUntil(const QString &op, qint64 ms) {
  // The mark only moves forward; setting it back would bring up conversations again that were seen
  // waiting.
  if (const std::optional<qint64> held = seenUntil(op); held && *held >= ms) return;
  QStringList entries = storedList(kSeenUntilKey);
  const QString prefix = op + u'|';
  // Replaces this operator's entry and leaves those of other operators in the same list.
  entries.erase(std::remove_if(entries.begin(), entries.end(), [&](const QString &e) { return e.startsWith(prefix); }),
                entries.end());
  entries.append(prefix + QString::number(ms));
  storeList(kSeenUntilKey, std::move(entries), QStringLiteral("alerts.recovery.seen_until"));
}

void DesktopAlerts::rememberSeen(const QStringList &keys) {
  if (keys.isEmpty()) return;
  // The stored list as it is now (another write of this window may have added to it).
  QStringList seen = seenMessages();
  const QSet<QString> fresh(keys.cbegin(), keys.cend());
  // Keys seen again leave their old place and go to the end, so the cut at the front drops those
  // not met for longest.
  seen.removeIf([&](const QString &k) { return fresh.contains(k); });
  seen.append(keys);
  seen.removeDuplicates();
  while (seen.size() > kSeenMessages) seen.removeFirst();
  storeList(kSeenMessagesKey, std::move(seen), QStringLiteral("alerts.recovery.seen"));
}

// Collects the keys of live alerts and writes them together after kSeenWriteDelayMs, so a flood of
// messages costs one write of the list instead of one per message.
void DesktopAlerts::noteSeenLater(const QString &key) {
  if (_state.disposed) return;
  // A key already waiting keeps its place (the write keeps a key's first place among those
  // it adds); beyond the newest kSeenMessages the oldest is cut here, as the write would.
  if (!_seenPendingSet.contains(key)) {
    _seenPending.append(key);
    _seenPendingSet.insert(key);
    if (_seenPending.size() > kSeenMessages) _seenPendingSet.remove(_seenPending.takeFirst());
  }
  // The write already set will take this key along; the delay is not started again, so steady
  // traffic cannot put it off for ever.
  if (_seenWrite) return;
  std::weak_ptr<int> alive = _alive;
  _seenWrite = _facade.clock().singleShot(kSeenWriteDelayMs, &_facade, [this, alive] {
    if (alive.expired()) return;
    // Cleared before the write, so that the next key sets a new timer.
    _seenWrite = nullptr;
    rememberSeen(takeSeenPending());
  });
}

// Empties set and list together; a key left in the set alone would be taken for pending and never
// written.
QStringList DesktopAlerts::takeSeenPending() {
  _seenPendingSet.clear();
  return std::exchange(_seenPending, {});
}

// Picks the one conversation of an account to announce, or none when each unread one was seen
// already.
std::optional<DesktopAlerts::Candidate> DesktopAlerts::pickCandidate(const QString &accountId,
                                                                    const QList<Conversation> &conversations,
                                                                    const QSet<QString> &known,
                                                                    std::optional<qint64> seenUntil) const {
  const QString op = operatorId();
  const auto seen = [&](const Conversation &c) {
    // Everything up to this time was waiting when an earlier recovery stopped, though no keys were
    // stored for accounts it did not load.
    if (seenUntil && c->lastActiveTimeMs <= *seenUntil) return true;
    if (known.isEmpty()) return false;
    // Seen with the same second and unread count: a stored key ending in 2 does not match 3
    // unread. The "live" key matches whatever the count.
    return known.contains(seenKey(op, accountId, c->id, c->lastActiveTimeMs, QString::number(c->unreadCount))) ||
           known.contains(seenKey(op, accountId, c->id, c->lastActiveTimeMs, QStringLiteral("live")));
  };
  QList<Conversation> unread;
  for (const Conversation &c : conversations)
    if (c->unreadCount > 0 && !seen(c)) unread.append(c);
  if (unread.isEmpty()) return std::nullopt;
  std::stable_sort(unread.begin(), unread.end(),
                   [](const Conversation &a, const Conversation &b) { return a->lastActiveTimeMs > b->lastActiveTimeMs; });
  // The newest unread conversation whose last message came from the other side is preferred. If
  // the operator's side wrote last in all of them, the newest stays.
  Conversation chosen = unread.first();
  for (const Conversation &c : std::as_const(unread))
    if (!isConversationLatestMessageOutbound(c->id)) {
      chosen = c;
      break;
    }
  Candidate out;
  out.accountId = accountId;
  out.conversationId = chosen->id;
  out.displayName = chosen->userName;
  if (chosen->lastMessage) {
    out.message = *chosen->lastMessage;
  } else {
    // The list gave no last message, so one is made up from the conversation. Its id is built from
    // the conversation's, so repeated runs reserve the same id.
    MessageFields f;
    f.id = QStringLiteral("offline-summary-") + chosen->id;
    f.senderName = chosen->userName;
    f.title = chosen->userName;
    f.type = MessageType::system;
    f.timestampMs = chosen->lastActiveTimeMs;
    f.status = MessageStatus::sent;
    out.message = Message(std::move(f));
  }
  out.lastActiveAtMs = chosen->lastActiveTimeMs;
  out.unreadCount = chosen->unreadCount;
  return out;
}

bool DesktopAlerts::isConversationLatestMessageOutbound(const QString &conversationId) const {
  const json::object meta = _state.records.metaOrEmpty(conversationId);
  const QString direction = cj::trimmedTextOf(cj::find(meta, "last_message_direction")).toLower();
  if (direction == QLatin1String("outbound") || direction == QLatin1String("self")) return true;
  // Asked only when the direction does not say outbound or self; a conversation without metadata
  // thus rests on what parseBool makes of the absent flag.
  return cj::parseBool(cj::find(meta, "last_message_is_self"));
}

QString DesktopAlerts::buildOfflineContent(const Candidate &c) const {
  const QString body = buildContent(c.message);
  // Added after the body was cut to length, so the count is always readable; the whole text can be
  // longer than kBodyLength.
  if (c.unreadCount > 1) return body + tr(" · 本会话还有 %1 条未读消息").arg(c.unreadCount);
  return body;
}

// Names one state of a conversation, such as "offline-cs-chat:a1:c9:1700000000000:2". A third
// unread message gives a new id and so a new alert. The stored alert list is compared by this
// text, so a change of format makes old entries useless.
QString DesktopAlerts::offlineAlertId(const Candidate &c) {
  return QStringLiteral("offline-cs-chat:%1:%2:%3:%4")
      .arg(c.accountId, c.conversationId)
      .arg(c.lastActiveAtMs)
      .arg(c.unreadCount);
}

// Opens recovery for the next operator. The ids and fingerprints of alerts already raised are
// kept, so the same messages do not alert twice after a switch.
void DesktopAlerts::clearForOperatorSwitch() {
  _recoveryKey.clear();
  _recoveryRunning = false;
  _recoveryAttempts = 0;
  if (_recoveryTimer) _recoveryTimer->stop();
}

void DesktopAlerts::dispose() {
  // The live alerts not written yet go now.
  if (_seenWrite) {
    _seenWrite->stop();
    _seenWrite->deleteLater();
    _seenWrite = nullptr;
  }
  // Runs whether or not a timer was pending; with no keys it returns without writing.
  rememberSeen(takeSeenPending());
  if (_recoveryTimer) _recoveryTimer->stop();
  _recoveryTimer.reset();
  // The timer belongs to a one-shot call, so it is stopped and handed to the event loop for
  // deletion, and the pointer is cleared so that nothing uses it afterwards.
  if (_fingerprintSweep) {
    _fingerprintSweep->stop();
    _fingerprintSweep->deleteLater();
  }
  _fingerprintSweep = nullptr;
  _fingerprints.clear();
}
