#include "core/models/message_merge.h"

#include <QHash>
#include <algorithm>
#include <limits>
#include <optional>

#include "core/json/chat_readers.h"
#include "core/models/message_content.h"
#include "core/utils/stable_hash.h"

namespace message_merge {

namespace {

bool isBlank(const QString &s) { return s.trimmed().isEmpty(); }
bool isBlank(const std::optional<QString> &s) { return !s || s->trimmed().isEmpty(); }

const QString &orOther(const QString &preferred, const QString &other) { return isBlank(preferred) ? other : preferred; }

std::optional<qint64> numericId(QStringView id) {
  const QStringView t = id.trimmed();
  if (t.isEmpty()) return std::nullopt;
  qsizetype i = (t[0] == u'-' || t[0] == u'+') ? 1 : 0;
  if (i >= t.size()) return std::nullopt;
  for (qsizetype j = i; j < t.size(); ++j) {
    if (t[j] < u'0' || t[j] > u'9') return std::nullopt;
  }
  bool ok = false;
  const qint64 n = t.toLongLong(&ok);
  return ok ? std::optional<qint64>(n) : std::nullopt;
}

bool isRenderable(const Message &m) { return message_content::looksLikeRenderableImageContent(m->content); }

MessageType displayTypeForMerge(const Message &m) { return isRenderable(m) ? MessageType::image : m->type; }

MessageType preferType(const Message &primary, const Message &secondary) {
  const MessageType a = displayTypeForMerge(primary);
  const MessageType b = displayTypeForMerge(secondary);
  return typeWeight(b) > typeWeight(a) ? b : a;
}

// A time the backend gives to the second (a whole second) within a second of the other
// copy's finer time is that same moment told less exactly: the finer time is kept. The
// optimistic row of a send holds the moment it was sent to the millisecond; its server copy,
// to the second, would place it before a text sent later in the same second that is still
// on its way (and by its client time), or move it among the sends of that second.
bool coarserCopyOf(qint64 whole, qint64 finer) {
  return whole % 1000 == 0 && finer % 1000 != 0 && finer - whole > -1000 && finer - whole < 1000;
}

qint64 preferTimestamp(const Message &primary, const Message &secondary, qint64 nowMs) {
  if (!chat_json::isPlausibleEpochMs(primary->timestampMs, nowMs) &&
      chat_json::isPlausibleEpochMs(secondary->timestampMs, nowMs))
    return secondary->timestampMs;
  if (chat_json::isPlausibleEpochMs(secondary->timestampMs, nowMs) &&
      coarserCopyOf(primary->timestampMs, secondary->timestampMs))
    return secondary->timestampMs;
  return primary->timestampMs;
}

bool shouldPreferSecondaryContent(MessageType type, const Message &primary, const Message &secondary) {
  if (isBlank(primary->content)) return true;
  if (type != MessageType::image) return false;
  if (!isRenderable(primary) && isRenderable(secondary)) return true;
  return isImagePlaceholderText(primary->content) && !isImagePlaceholderText(secondary->content);
}

bool hasLink(const MessageMedia &m) { return !m.proxyUrl.trimmed().isEmpty() || !m.url.trimmed().isEmpty(); }

SharedPart<MessageMedia> preferMedia(const Message &primary, const Message &secondary) {
  if (!primary->media) return secondary->media;
  if (!secondary->media) return primary->media;
  const MessageMedia &p = *primary->media;
  const MessageMedia &s = *secondary->media;
  bool preferPrimary;
  if (hasLink(p) != hasLink(s))
    preferPrimary = hasLink(p);
  else
    preferPrimary = !(p.proxyUrl.trimmed().isEmpty() && !s.proxyUrl.trimmed().isEmpty());
  const MessageMedia &a = preferPrimary ? p : s;
  const MessageMedia &b = preferPrimary ? s : p;
  auto text = [](const QString &x, const QString &y) -> const QString & { return x.isEmpty() ? y : x; };
  auto count = [](qint64 x, qint64 y) { return x < 1 ? y : x; };
  MessageMedia m;
  m.type = text(a.type, b.type);
  m.url = text(a.url, b.url);
  m.urls = a.urls.isEmpty() ? b.urls : a.urls;
  m.coverUrl = text(a.coverUrl, b.coverUrl);
  m.webUrl = text(a.webUrl, b.webUrl);
  m.proxyUrl = text(a.proxyUrl, b.proxyUrl);
  m.proxyCoverUrl = text(a.proxyCoverUrl, b.proxyCoverUrl);
  m.width = count(a.width, b.width);
  m.height = count(a.height, b.height);
  m.durationMs = count(a.durationMs, b.durationMs);
  m.itemId = text(a.itemId, b.itemId);
  m.targetId = text(a.targetId, b.targetId);
  m.title = text(a.title, b.title);
  m.subtitle = text(a.subtitle, b.subtitle);
  m.actorName = text(a.actorName, b.actorName);
  m.actorUniqueId = text(a.actorUniqueId, b.actorUniqueId);
  m.actorAvatar = text(a.actorAvatar, b.actorAvatar);
  m.mimeType = text(a.mimeType, b.mimeType);
  m.fileName = text(a.fileName, b.fileName);
  m.sizeBytes = count(a.sizeBytes, b.sizeBytes);
  m.extra = a.extra.empty() ? b.extra : a.extra;
  if (m == a) return preferPrimary ? primary->media : secondary->media;
  return m;
}

qint64 latestReaction(const QList<MessageReaction> &list) {
  qint64 latest = 0;
  for (const MessageReaction &r : list) latest = std::max(latest, r.createTime);
  return latest;
}

const QList<MessageReaction> &preferReactions(const Message &primary, const Message &secondary) {
  if (secondary.tail().reactions.isEmpty()) return primary.tail().reactions;
  if (primary.tail().reactions.isEmpty()) return secondary.tail().reactions;
  return latestReaction(secondary.tail().reactions) > latestReaction(primary.tail().reactions)
             ? secondary.tail().reactions
             : primary.tail().reactions;
}

template <class T>
const SharedPart<T> &presentOr(const SharedPart<T> &a, const SharedPart<T> &b) {
  return a ? a : b;
}

Message mergeRecalled(const Message &base, const Message &other) {
  MessageFields f = base.fields();
  f.rowId = orOther(base->rowId, other->rowId);
  f.clientMessageId = orOther(base->clientMessageId, other->clientMessageId);
  f.senderId = orOther(base->senderId, other->senderId);
  f.isRead = base->isRead || other->isRead;
  f.status = preferStatus(base->status, other->status);
  f.reactions.clear();
  return Message(std::move(f));
}

// The four lookup keys of one row, computed once per row.
struct RowKeys {
  QString id;
  QString client;
  QString semantic;
  QString relaxed;
};

RowKeys keysOf(const Message &m) {
  return {m->id.trimmed(), clientId(m), semanticKey(m), relaxedSemanticKey(m)};
}

}  // namespace

int statusRank(MessageStatus status) {
  switch (status) {
    case MessageStatus::failed:
    case MessageStatus::unknown:
      return 0;
    case MessageStatus::sending:
    case MessageStatus::pending:
      return 1;
    case MessageStatus::sent:
      return 2;
    case MessageStatus::delivered:
      return 3;
    case MessageStatus::read:
      return 4;
  }
  return 0;
}

MessageStatus preferStatus(MessageStatus first, MessageStatus second) {
  return statusRank(second) > statusRank(first) ? second : first;
}

int typeWeight(MessageType type) {
  switch (type) {
    case MessageType::image:
      return 60;
    case MessageType::sticker:
      return 55;
    case MessageType::video:
    case MessageType::shareVideo:
      return 50;
    case MessageType::audio:
      return 40;
    case MessageType::shareUser:
    case MessageType::link:
    case MessageType::music:
    case MessageType::live:
    case MessageType::product:
      return 35;
    case MessageType::file:
      return 30;
    case MessageType::comment:
      return 25;
    case MessageType::text:
      return 20;
    case MessageType::system:
    case MessageType::warning:
    case MessageType::error:
    case MessageType::success:
    case MessageType::ping:
    case MessageType::pong:
      return 10;
    case MessageType::recalled:
    case MessageType::hidden:
      return 5;
    case MessageType::unknown:
      return 0;
  }
  return 0;
}

bool isUuidMessageId(QStringView id) {
  const QStringView t = id.trimmed();
  if (t.size() != 36) return false;
  for (qsizetype i = 0; i < 36; ++i) {
    const QChar c = t[i];
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      if (c != u'-') return false;
    } else if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'))) {
      return false;
    }
  }
  return true;
}

bool isOptimisticLocal(const Message &message) {
  return message->id.startsWith(u"local-") || isUuidMessageId(message->id);
}

bool looksGeneratedId(QStringView id) {
  const QString t = id.trimmed().toString().toLower();
  if (t.isEmpty()) return true;
  static constexpr const char16_t *kPrefixes[] = {u"fallback", u"unknown_", u"interaction-", u"local_",
                                                  u"local-",   u"temp-",    u"temp_",        u"msg-"};
  for (const char16_t *prefix : kPrefixes) {
    if (t.startsWith(QStringView(prefix))) return true;
  }
  return isUuidMessageId(t);
}

bool isRecalled(const Message &message) {
  return message->type == MessageType::recalled || message->kind.trimmed().toLower() == u"recalled";
}

bool isWeakDisplayName(QStringView name, QStringView senderId) {
  const QStringView n = name.trimmed();
  if (n.isEmpty() || n == u"未知用户") return true;
  const QStringView s = senderId.trimmed();
  return !s.isEmpty() && n == s;
}

bool isImagePlaceholderText(QStringView text) {
  const QStringView t = text.trimmed();
  return t == u"[图片]" || t == u"[表情]";
}

QString clientId(const Message &message) {
  const QString client = message->clientMessageId.trimmed();
  if (!client.isEmpty()) return client;
  if (message->isMe && isUuidMessageId(message->id)) return message->id.trimmed();
  return {};
}

namespace {

QString buildSemanticKey(const Message &m, bool withSender) {
  const QString content = m->content.trimmed();
  if (content.isEmpty()) return {};
  // Floor division: times before 1970 still land in the right second.
  const qint64 ms = m->timestampMs;
  const qint64 seconds = ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
  QString key;
  key.reserve(content.size() + m->senderId.size() + 40);
  if (withSender) key.append(m->senderId.trimmed()).append(u'|');
  key.append(m->isMe ? u"me" : u"other")
      .append(u'|')
      .append(messageTypeName(m->type))
      .append(u'|')
      .append(QString::number(seconds))
      .append(u'|')
      .append(content);
  return key;
}

// Both kinds of semantic key end with the trimmed text: where neither text ends the other (or
// one is empty, which makes no key), no key of the two can match, and none need be built (a
// burst within one second compares each new message with every row of that second).
bool textsMayShareKey(const Message &a, const Message &b) {
  // Texts that end in other characters that are no spaces end so when trimmed too: told
  // apart without trimming either (a burst compares each message with every row of its
  // second this way).
  if (const QString &s = a->content, &t = b->content; !s.isEmpty() && !t.isEmpty() && s.back() != t.back() &&
                                                       !s.back().isSpace() && !t.back().isSpace())
    return false;
  const QStringView x = QStringView(a->content).trimmed();
  const QStringView y = QStringView(b->content).trimmed();
  // The last characters first: texts of a burst ("… 17", "… 18") mostly differ there.
  return !x.isEmpty() && !y.isEmpty() && x.back() == y.back() &&
         (x.size() <= y.size() ? y.endsWith(x) : x.endsWith(y));
}

}  // namespace

QString semanticKey(const Message &message) { return buildSemanticKey(message, true); }

QString relaxedSemanticKey(const Message &message) { return buildSemanticKey(message, false); }

int scoreForMerge(const Message &message) {
  int score = 0;
  const QString id = message->id.trimmed();
  if (!id.isEmpty()) score += looksGeneratedId(id) ? 2 : 8;
  if (!isBlank(message->senderId)) score += 2;
  if (!isWeakDisplayName(message->senderName, message->senderId)) score += 2;
  if (!isBlank(message->avatar)) score += 1;
  if (!isBlank(message->content)) score += 1;
  if (isRenderable(message)) score += 6;
  return score;
}

bool shouldMergeSemanticDuplicate(const Message &existing, const Message &incoming) {
  if (!textsMayShareKey(existing, incoming)) return false;
  const QString existingSemantic = semanticKey(existing);
  const QString existingRelaxed = relaxedSemanticKey(existing);
  const bool sameKey = (!existingSemantic.isEmpty() && existingSemantic == semanticKey(incoming)) ||
                       (!existingRelaxed.isEmpty() && existingRelaxed == relaxedSemanticKey(incoming));
  if (!sameKey) return false;
  const bool existingLocal = isOptimisticLocal(existing);
  const bool incomingLocal = isOptimisticLocal(incoming);
  if (existingLocal && incomingLocal) return false;
  const QString senderA = existing->senderId.trimmed();
  const QString senderB = incoming->senderId.trimmed();
  if (!senderA.isEmpty() && !senderB.isEmpty() && senderA != senderB) {
    if (!(existing->isMe && incoming->isMe && existingLocal != incomingLocal)) return false;
  }
  const QString idA = existing->id.trimmed();
  const QString idB = incoming->id.trimmed();
  return idA == idB || looksGeneratedId(idA) || looksGeneratedId(idB);
}

Message mergeDuplicate(const Message &existing, const Message &incoming, qint64 nowMs) {
  if (isRecalled(existing)) return mergeRecalled(existing, incoming);
  if (isRecalled(incoming)) return mergeRecalled(incoming, existing);

  const bool incomingLeads = scoreForMerge(incoming) > scoreForMerge(existing);
  const Message &primary = incomingLeads ? incoming : existing;
  const Message &secondary = incomingLeads ? existing : incoming;
  const MessageHead &p = *primary;
  const MessageHead &s = *secondary;
  const MessageTail &pt = primary.tail();
  const MessageTail &st = secondary.tail();

  MessageFields f = primary.fields();  // id, isMe and failureReason stay the primary's
  f.type = preferType(primary, secondary);
  f.timestampMs = preferTimestamp(primary, secondary, nowMs);
  f.rowId = orOther(p.rowId, s.rowId);
  f.clientMessageId = orOther(p.clientMessageId, s.clientMessageId);
  f.senderId = orOther(p.senderId, s.senderId);
  f.title = orOther(p.title, s.title);
  f.kind = orOther(p.kind, s.kind);
  f.sendErrorKind = orOther(pt.sendErrorKind, st.sendErrorKind);
  f.sendErrorName = orOther(pt.sendErrorName, st.sendErrorName);
  f.decisionRuleId = orOther(pt.decisionRuleId, st.decisionRuleId);
  f.decisionDetail = orOther(pt.decisionDetail, st.decisionDetail);
  f.appealStatus = orOther(pt.appealStatus, st.appealStatus);
  f.avatar = !isBlank(p.avatar) ? p.avatar : s.avatar;
  if (isWeakDisplayName(p.senderName, p.senderId)) f.senderName = s.senderName;
  if (shouldPreferSecondaryContent(f.type, primary, secondary)) f.content = s.content;
  f.media = preferMedia(primary, secondary);
  f.replyTo = presentOr(pt.replyTo, st.replyTo);
  f.auditId = pt.auditId ? pt.auditId : st.auditId;
  f.operatorMarker = presentOr(pt.operatorMarker, st.operatorMarker);
  f.sendAudit = presentOr(pt.sendAudit, st.sendAudit);
  f.isRead = p.isRead || s.isRead;
  f.status = preferStatus(p.status, s.status);
  f.reactions = preferReactions(primary, secondary);
  f.sendErrorCode = pt.sendErrorCode >= 1 ? pt.sendErrorCode : st.sendErrorCode;
  return Message(std::move(f));
}

bool displaysBefore(const Message &a, const Message &b) { return compareByDisplayOrder(a, b) < 0; }

int compareByDisplayOrder(const Message &a, const Message &b) {
  if (a->timestampMs != b->timestampMs) return a->timestampMs < b->timestampMs ? -1 : 1;
  const std::optional<qint64> ra = numericId(a->rowId);
  const std::optional<qint64> rb = numericId(b->rowId);
  if (ra.has_value() != rb.has_value()) return ra ? -1 : 1;
  if (ra && *ra != *rb) return *ra < *rb ? -1 : 1;
  const std::optional<qint64> na = numericId(a->id);
  const std::optional<qint64> nb = numericId(b->id);
  if (na && nb && *na != *nb) return *na < *nb ? -1 : 1;
  if (na.has_value() != nb.has_value()) return na ? -1 : 1;
  return a->id.compare(b->id);
}

QList<Message> dedupeAndSort(const QList<Message> &messages, qint64 nowMs) {
  QList<Message> rows;
  rows.reserve(messages.size());
  QHash<QString, qsizetype> byId, byClient, bySemantic, byRelaxed;
  byId.reserve(messages.size());
  auto lookup = [](const QHash<QString, qsizetype> &index, const QString &key) -> qsizetype {
    if (key.isEmpty()) return -1;
    const auto it = index.constFind(key);
    return it == index.cend() ? -1 : it.value();
  };

  for (const Message &original : messages) {
    const Message message = message_content::normalizeForDisplay(original);
    const RowKeys keys = keysOf(message);

    if (const qsizetype p = lookup(byId, keys.id); p >= 0) {
      rows[p] = mergeDuplicate(rows[p], message, nowMs);
      continue;
    }
    qsizetype target = lookup(byClient, keys.client);
    if (target < 0) {
      const qsizetype p = lookup(bySemantic, keys.semantic);
      if (p >= 0 && shouldMergeSemanticDuplicate(rows[p], message)) target = p;
    }
    if (target < 0) {
      const qsizetype p = lookup(byRelaxed, keys.relaxed);
      if (p >= 0 && shouldMergeSemanticDuplicate(rows[p], message)) target = p;
    }

    if (target < 0) {
      const qsizetype n = rows.size();
      rows.append(message);
      // A key already present keeps its earlier row (the id index cannot hold it yet).
      auto keepFirst = [n](QHash<QString, qsizetype> &index, const QString &key) {
        if (!key.isEmpty() && !index.contains(key)) index.insert(key, n);
      };
      keepFirst(byId, keys.id);
      keepFirst(byClient, keys.client);
      keepFirst(bySemantic, keys.semantic);
      keepFirst(byRelaxed, keys.relaxed);
      continue;
    }

    rows[target] = mergeDuplicate(rows[target], message, nowMs);
    const RowKeys merged = keysOf(rows[target]);
    if (!merged.id.isEmpty()) byId.insert(merged.id, target);
    if (!merged.client.isEmpty()) byClient.insert(merged.client, target);
    if (!merged.semantic.isEmpty()) bySemantic.insert(merged.semantic, target);
    if (!merged.relaxed.isEmpty()) byRelaxed.insert(merged.relaxed, target);
  }

  std::stable_sort(rows.begin(), rows.end(), displaysBefore);
  return rows;
}

namespace {

// The hashes of one row's keys, each kind apart.
struct KeyHash {
  char kind;
  quint64 hash;
};

QList<KeyHash> keyHashes(const RowKeys &keys) {
  const std::pair<char, const QString *> kinds[] = {{'i', &keys.id}, {'c', &keys.client}, {'s', &keys.semantic},
                                                     {'r', &keys.relaxed}};
  QList<KeyHash> out;
  out.reserve(4);
  for (const auto &[kind, key] : kinds)
    if (!key->isEmpty()) out.append({kind, stable_hash::fnv1a64(QStringView(*key), stable_hash::fnv1a64(&kind, 1))});
  return out;
}

}  // namespace

HeldKeys HeldKeys::of(const QList<Message> &merged) {
  HeldKeys keys;
  keys._entries.reserve(merged.size() * 4);
  keys._rows = merged.size();
  for (qsizetype i = 0; i < merged.size(); ++i) keys.addRow(merged.at(i), merged.size() - 1 - i);
  return keys;
}

void HeldKeys::addRow(const Message &message, qsizetype fromEnd) {
  const RowKeys keys = keysOf(message);
  const bool generated = looksGeneratedId(keys.id);
  for (const KeyHash &k : keyHashes(keys)) _entries.insert(k.hash, {fromEnd, k.kind, generated});
  ++_keyedRows;
}

QList<qsizetype> HeldKeys::candidates(const Message &message) const {
  QList<qsizetype> rows;
  for (const KeyHash &k : keyHashes(keysOf(message)))
    for (auto it = _entries.constFind(k.hash); it != _entries.cend() && it.key() == k.hash; ++it) {
      const qsizetype row = _rows - 1 - it->fromEnd;
      if (!rows.contains(row)) rows.append(row);
    }
  return rows;
}

bool HeldKeys::holdsCopyOf(const Message &message, const QList<Message> &held) const {
  const RowKeys keys = keysOf(message);
  const bool generated = looksGeneratedId(keys.id);
  for (const KeyHash &k : keyHashes(keys)) {
    for (auto it = _entries.constFind(k.hash); it != _entries.cend() && it.key() == k.hash; ++it) {
      const qsizetype row = _rows - 1 - it->fromEnd;
      if (row < 0 || row >= held.size()) return true;  // keys of another list: take the exact path
      const Message &other = held.at(row);
      switch (it->kind) {
        case 'i':
          if (other->id.trimmed() == keys.id) return true;
          break;
        case 'c':
          if (clientId(other) == keys.client) return true;
          break;
        default:
          // Copies under a semantic key always have a generated id on one side (the same id
          // was found above).
          if ((generated || it->generatedId) && shouldMergeSemanticDuplicate(message, other)) return true;
      }
    }
  }
  return false;
}

void HeldKeys::addInFront(const QList<Message> &rows) {
  // The first of `rows` becomes the list's first row: the farthest from its end.
  for (qsizetype i = rows.size() - 1; i >= 0; --i) addRow(rows.at(i), _rows++);
}

QList<Message> mergeOlderPage(const QList<Message> &page, const QList<Message> &held, HeldKeys &heldKeys,
                              qint64 nowMs, bool *putInFront) {
  if (putInFront) *putInFront = false;
  const QList<Message> ordered = dedupeAndSort(page, nowMs);
  bool apart = ordered.size() == page.size() && heldKeys.rows() == held.size();  // no copies inside the page
  if (apart && !ordered.isEmpty() && !held.isEmpty()) apart = displaysBefore(ordered.last(), held.first());
  // A row sharing a key hash with held rows is apart unless one of them is a copy of it.
  for (qsizetype i = 0; apart && i < ordered.size(); ++i) apart = !heldKeys.holdsCopyOf(ordered.at(i), held);
  if (!apart) {
    QList<Message> combined = page;
    combined.append(held);
    QList<Message> merged = dedupeAndSort(combined, nowMs);
    const qsizetype spent = heldKeys._keyedRows;
    heldKeys = HeldKeys::of(merged);
    heldKeys._keyedRows += spent;
    return merged;
  }
  QList<Message> merged;
  merged.reserve(ordered.size() + held.size());
  merged.append(ordered);
  merged.append(held);
  heldKeys.addInFront(ordered);
  if (putInFront) *putInFront = true;
  return merged;
}

namespace {

// Floor of the second, as the semantic keys count it.
qint64 secondOf(qint64 ms) { return ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000); }

// Below this many held rows outside the page's seconds the whole merge is as cheap.
constexpr qsizetype kPageMinKept = 64;

// Whether dedupeAndSort, meeting `rows` (a run of held rows of one second, in order) with no
// row of another second sharing a key with them, would keep every one of them apart: no
// row's semantic or relaxed key is that of an earlier row which it would merge into.
bool runStaysApart(const QList<Message> &held, qsizetype first, qsizetype end) {
  QList<QString> semantic, relaxed;
  for (qsizetype i = first; i < end; ++i) {
    const Message &m = held.at(i);
    semantic.append(semanticKey(m));
    relaxed.append(relaxedSemanticKey(m));
    // The earlier row that holds each key (the first with it) is the one a lookup finds.
    auto foldsIntoFirstWith = [&](const QList<QString> &keys) {
      const QString &key = keys.last();
      if (key.isEmpty()) return false;
      for (qsizetype j = 0; j + 1 < keys.size(); ++j)
        if (keys.at(j) == key) return shouldMergeSemanticDuplicate(held.at(first + j), m);
      return false;
    };
    if (foldsIntoFirstWith(semantic) || foldsIntoFirstWith(relaxed)) return false;
  }
  return true;
}

}  // namespace

QList<Message> mergePage(const QList<Message> &page, const QList<Message> &held, qint64 nowMs, HeldSpan *merged) {
  if (merged) *merged = {0, held.size()};
  auto whole = [&] {
    QList<Message> combined = page;
    combined.append(held);
    return dedupeAndSort(combined, nowMs);
  };
  if (held.size() < kPageMinKept) return whole();
  // The page as the merge meets it, and the seconds it spans: a merged row takes the time of
  // one of its copies, so every row merged anew stays within them.
  QList<Message> shownPage;
  shownPage.reserve(page.size());
  qint64 firstSecond = std::numeric_limits<qint64>::max(), lastSecond = std::numeric_limits<qint64>::min();
  for (const Message &m : page) {
    shownPage.append(message_content::normalizeForDisplay(m));
    firstSecond = std::min(firstSecond, secondOf(m->timestampMs));
    lastSecond = std::max(lastSecond, secondOf(m->timestampMs));
  }
  // The held rows of those seconds (none for an empty page: every row is kept).
  qsizetype end = held.size();
  while (end > 0 && secondOf(held.at(end - 1)->timestampMs) > lastSecond) --end;
  qsizetype begin = end;
  while (begin > 0 && secondOf(held.at(begin - 1)->timestampMs) >= firstSecond) --begin;
  if (held.size() - (end - begin) < kPageMinKept) return whole();

  // The ids and client ids of the rows merged anew, and their senders: a kept row must share
  // none of the ids, and no sender may hold the keys' separator.
  QSet<QString> mergedIds;
  mergedIds.reserve((page.size() + end - begin) * 2);
  auto takeIdsOf = [&mergedIds](const Message &m) {
    if (const QString id = m->id.trimmed(); !id.isEmpty()) mergedIds.insert(id);
    if (const QString client = clientId(m); !client.isEmpty()) mergedIds.insert(client);
    return !m->senderId.contains(u'|');
  };
  for (const Message &m : std::as_const(shownPage))
    if (!takeIdsOf(m)) return whole();
  for (qsizetype i = begin; i < end; ++i)
    if (!takeIdsOf(message_content::normalizeForDisplay(held.at(i)))) return whole();

  // The kept rows, as the merge would meet them: each the same record once shown, in display
  // order, under an id and a client id of its own, and apart from the rows of its own second
  // (which are next to each other). Ids are compared by a fixed hash (two rows under one hash
  // take the whole merge).
  std::vector<quint64> idHashes;
  idHashes.reserve(size_t(held.size() - (end - begin)));
  auto keptApart = [&](qsizetype from, qsizetype to) {
    qsizetype runStart = from;
    for (qsizetype i = from; i < to; ++i) {
      const Message &m = held.at(i);
      if (i > from && displaysBefore(m, held.at(i - 1))) return false;
      if (!message_content::normalizeForDisplay(m).isSameInstance(m) || m->senderId.contains(u'|')) return false;
      if (const QString id = m->id.trimmed(); !id.isEmpty()) {
        if (mergedIds.contains(id)) return false;
        idHashes.push_back(stable_hash::fnv1a64(QStringView(id), stable_hash::fnv1a64("i", 1)));
      }
      if (const QString client = clientId(m); !client.isEmpty()) {
        if (mergedIds.contains(client)) return false;
        idHashes.push_back(stable_hash::fnv1a64(QStringView(client), stable_hash::fnv1a64("c", 1)));
      }
      if (secondOf(m->timestampMs) != secondOf(held.at(runStart)->timestampMs)) {
        if (i - runStart > 1 && !runStaysApart(held, runStart, i)) return false;
        runStart = i;
      }
    }
    return to - runStart <= 1 || runStaysApart(held, runStart, to);
  };
  if (!keptApart(0, begin) || !keptApart(end, held.size())) return whole();
  std::sort(idHashes.begin(), idHashes.end());
  if (std::adjacent_find(idHashes.begin(), idHashes.end()) != idHashes.end()) return whole();

  QList<Message> span = page;
  span.append(held.mid(begin, end - begin));
  const QList<Message> mergedSpan = dedupeAndSort(span, nowMs);
  QList<Message> out;
  out.reserve(held.size() - (end - begin) + mergedSpan.size());
  out.append(held.first(begin));
  out.append(mergedSpan);
  out.append(held.mid(end));
  if (merged) *merged = {begin, end};
  return out;
}

namespace {

// True when a row of `rows` other than `skip` is a copy of `message` as dedupeAndSort finds
// copies (the same id, the same client id, or a shared semantic key between copies), or with
// `anySharedKey` when one merely shares a key with it. Ids and client ids are compared on
// every row; texts only on the rows of the message's own second, found next to `near` in the
// ordered list.
bool hasCopyIn(const QList<Message> &rows, const Message &message, qsizetype near, qsizetype skip,
               bool anySharedKey = false) {
  const QString id = message->id.trimmed();
  const QString client = clientId(message);
  // clientId() of a row, as a view: every row is asked, and nothing is copied.
  auto clientIdOf = [](const Message &row) {
    const QStringView own = QStringView(row->clientMessageId).trimmed();
    if (!own.isEmpty()) return own;
    if (row->isMe && isUuidMessageId(row->id)) return QStringView(row->id).trimmed();
    return QStringView();
  };
  for (qsizetype i = 0; i < rows.size(); ++i) {
    if (i == skip) continue;
    const Message &row = rows.at(i);
    if (!id.isEmpty() && sameTrimmedIdText(row->id, id)) return true;
    if (!client.isEmpty() && sameIdText(clientIdOf(row), client)) return true;
  }
  const QString semantic = semanticKey(message);
  if (semantic.isEmpty()) return false;  // no text: no semantic key of either kind
  const QString relaxed = relaxedSemanticKey(message);
  const qint64 second = secondOf(message->timestampMs);
  const bool generated = looksGeneratedId(id);
  auto sameKey = [&](const Message &row) {
    return textsMayShareKey(row, message) && (semanticKey(row) == semantic || relaxedSemanticKey(row) == relaxed);
  };
  // A copy by text needs ids that allow it: the rows under other backend ids are passed
  // before their texts are read.
  auto folds = [&](qsizetype i) {
    const Message &row = rows.at(i);
    return i != skip && secondOf(row->timestampMs) == second &&
           (anySharedKey || idsAllowSemanticMerge(row->id, id, generated)) && sameKey(row) &&
           (anySharedKey || shouldMergeSemanticDuplicate(row, message));
  };
  for (qsizetype i = std::min(near, rows.size() - 1); i >= 0 && secondOf(rows.at(i)->timestampMs) >= second; --i)
    if (folds(i)) return true;
  for (qsizetype i = std::max<qsizetype>(near + 1, 0); i < rows.size() && secondOf(rows.at(i)->timestampMs) <= second;
       ++i)
    if (folds(i)) return true;
  return false;
}

// hasCopyIn(rows, message, near, -1) over the summaries of `index`, which describes `rows`:
// a row is read only where its summary holds the hash of the message's id or client id, or
// (for a copy by text) where its time is of the message's second and its id allows one.
bool hasCopyIn(const QList<Message> &rows, const RowIndex &index, const Message &message, qsizetype near) {
  const RowIndex::Row *summaries = index.rows();
  const QString id = message->id.trimmed();
  const QString client = clientId(message);
  const quint32 idHash = RowIndex::hashOf(id);
  const quint32 clientHash = client.isEmpty() ? 0 : RowIndex::hashOf(client);
  const qsizetype n = rows.size();
  const bool idMayBeHeld = !id.isEmpty() && index.rowsWithIdHash(idHash) > 0;
  const bool clientMayBeHeld = !client.isEmpty() && index.rowsWithClientHash(clientHash) > 0;
  for (qsizetype i = 0; (idMayBeHeld || clientMayBeHeld) && i < n; ++i) {
    const RowIndex::Row &s = summaries[i];
    if (!id.isEmpty() && s.idHash == idHash && sameTrimmedIdText(rows.at(i)->id, id)) return true;
    if (!client.isEmpty() && s.hasClient && s.clientHash == clientHash && sameIdText(clientId(rows.at(i)), client))
      return true;
  }
  // A copy by text needs a row under the id's hash, or an id of either that may look
  // generated: with none, no row folds below.
  const bool generated = looksGeneratedId(id);
  if (!generated && index.rowsWithIdHash(idHash) == 0 && index.rowsMayLookGenerated() == 0) return false;
  const QString semantic = semanticKey(message);
  if (semantic.isEmpty()) return false;
  const QString relaxed = relaxedSemanticKey(message);
  const qint64 second = secondOf(message->timestampMs);
  auto folds = [&](qsizetype i) {
    const RowIndex::Row &s = summaries[i];
    if (secondOf(s.timestampMs) != second || !(generated || s.mayLookGenerated || s.idHash == idHash)) return false;
    const Message &row = rows.at(i);
    return idsAllowSemanticMerge(row->id, id, generated) && textsMayShareKey(row, message) &&
           (semanticKey(row) == semantic || relaxedSemanticKey(row) == relaxed) &&
           shouldMergeSemanticDuplicate(row, message);
  };
  for (qsizetype i = std::min(near, n - 1); i >= 0 && secondOf(summaries[i].timestampMs) >= second; --i)
    if (folds(i)) return true;
  for (qsizetype i = std::max<qsizetype>(near + 1, 0); i < n && secondOf(summaries[i].timestampMs) <= second;
       ++i)
    if (folds(i)) return true;
  return false;
}

// How far from the end appendNewer looks for a message's place.
constexpr qsizetype kNearEndRows = 256;

}  // namespace

PutIn putInNewer(QList<Message> &merged, const Message &message, qint64 nowMs) {
  return putInNewer(merged, message, nowMs, nullptr);
}

PutIn putInNewer(QList<Message> &merged, const Message &message, qint64 nowMs, const RowIndex *index) {
  if (index && index->size() != merged.size()) index = nullptr;
  const Message row = message_content::normalizeForDisplay(message);
  auto copyIn = [&](qsizetype near) {
    return index ? hasCopyIn(merged, *index, row, near) : hasCopyIn(merged, row, near, -1);
  };
  if (!merged.isEmpty() && displaysBefore(merged.last(), row) && !copyIn(merged.size() - 1)) {
    merged.append(row);
    return PutIn::Appended;
  }
  // A little before the last rows (a message that took longer to arrive than the ones after
  // it): put in after the last row that does not display after it, as the stable sort would
  // put it, when the place is near the end.
  qsizetype at = merged.size();
  while (at > 0 && merged.size() - at < kNearEndRows && displaysBefore(row, merged.at(at - 1))) --at;
  if (at > 0 && at < merged.size() && !displaysBefore(row, merged.at(at - 1)) && !copyIn(at - 1)) {
    merged.insert(at, row);
    return PutIn::AtItsPlace;
  }
  merged.append(message);
  merged = dedupeAndSort(merged, nowMs);
  return PutIn::MergedWhole;
}

qsizetype findMergeRow(const QList<Message> &rows, const Message &message, const QString &clientId,
                       const RowIndex *index) {
  if (index && index->size() != rows.size()) index = nullptr;
  const QString id = message->id;
  const QString trimmedId = id.trimmed();
  const bool generatedId = looksGeneratedId(id);
  const quint32 idHash = index ? RowIndex::hashOf(trimmedId) : 0;
  const quint32 clientHash = index && !clientId.isEmpty() ? RowIndex::hashOf(clientId) : 0;
  qsizetype byClient = -1;
  qsizetype bySemantic = -1;
  const qint64 second = message->timestampMs / 1000;
  // No row under the id's hash, none under the client id's, and neither the message's id nor
  // any row's may look generated: no row passes the checks below on its summary.
  if (index && index->rowsWithIdHash(idHash) == 0 &&
      (clientId.isEmpty() || index->rowsWithClientHash(clientHash) == 0) && !generatedId &&
      index->rowsMayLookGenerated() == 0)
    return -1;
  for (qsizetype i = rows.size() - 1; i >= 0; --i) {
    // With summaries, a row is read only where its summary allows what is looked for: an id
    // of the same text has the same trimmed text, so the same hash.
    const RowIndex::Row *s = index ? index->rows() + i : nullptr;
    const bool idMayMatch = !s || s->idHash == idHash;
    if (idMayMatch && sameIdText(rows.at(i)->id, id)) return i;
    if (!clientId.isEmpty() && byClient < 0 &&
        (!s || (s->optimisticLocal && s->hasClient && s->clientHash == clientHash)) &&
        isOptimisticLocal(rows.at(i)) && message_merge::clientId(rows.at(i)) == clientId)
      byClient = i;
    // Both semantic keys hold the second and the own/peer side, and a copy by text needs ids
    // that allow it: compare the texts of such rows only.
    if (byClient >= 0) continue;
    if (s && (s->isMe != message->isMe || s->timestampMs / 1000 != second ||
              !(generatedId || s->mayLookGenerated || idMayMatch)))
      continue;
    const Message &row = rows.at(i);
    if (row->isMe == message->isMe && row->timestampMs / 1000 == second &&
        idsAllowSemanticMerge(row->id, trimmedId, generatedId) && shouldMergeSemanticDuplicate(row, message))
      bySemantic = i;
  }
  return byClient >= 0 ? byClient : bySemantic;
}

bool holdsUnsupportedPlaceholder(const QList<Message> &rows, QStringView notice, const RowIndex *index) {
  if (index && index->size() != rows.size()) index = nullptr;
  if (index && !index->anyContentOfAtLeast(notice.size())) return false;
  for (qsizetype i = 0; i < rows.size(); ++i) {
    if (index && index->rows()[i].contentSize < notice.size()) continue;
    const QString &content = rows.at(i)->content;
    if (content.size() >= notice.size() && QStringView(content).trimmed() == notice) return true;
  }
  return false;
}

quint32 RowIndex::hashOf(QStringView text) { return quint32(qHash(text, size_t(0x5bd1e995))); }

RowIndex::Row RowIndex::summaryOf(const Message &row) {
  Row s;
  s.row = row;
  s.timestampMs = row->timestampMs;
  s.idHash = hashOf(QStringView(row->id).trimmed());
  const QString client = clientId(row);
  s.hasClient = !client.isEmpty();
  if (s.hasClient) s.clientHash = hashOf(client);
  s.contentSize = qint32(std::min<qsizetype>(row->content.size(), std::numeric_limits<qint32>::max()));
  s.isMe = row->isMe;
  s.mayLookGenerated = mayLookGenerated(row->id);
  s.optimisticLocal = isOptimisticLocal(row);
  return s;
}

void RowIndex::count(const Row &s, int by) {
  auto tally = [by](QHash<quint32, qint32> &table, quint32 hash) {
    qint32 &n = table[hash];
    n += by;
    if (n == 0) table.remove(hash);
  };
  tally(_ids, s.idHash);
  if (s.hasClient) tally(_clients, s.clientHash);
  if (s.mayLookGenerated) _mayLookGenerated += by;
  _bySize[size_t(std::min<qsizetype>(s.contentSize, kSizeTallies))] += by;
}

bool RowIndex::anyContentOfAtLeast(qsizetype size) const {
  for (qsizetype k = std::clamp<qsizetype>(size, 0, kSizeTallies); k <= kSizeTallies; ++k)
    if (_bySize[size_t(k)] > 0) return true;
  return false;
}

void RowIndex::summariseWhole(const QList<Message> &rows) {
  clear();
  _rows.reserve(size_t(rows.size()) + 64);
  for (const Message &row : rows) {
    _rows.push_back(summaryOf(row));
    count(_rows.back(), 1);
  }
  _summarised += rows.size();
}

void RowIndex::describe(const QList<Message> &rows) {
  // More changed places than this: the list is summarised again whole.
  constexpr int kMaxEdits = 8;
  constexpr qsizetype kMaxCutAtFront = 64;
  const qsizetype n = rows.size();
  // Rows are told apart by instance: the summaries hold theirs, so none is made anew at the
  // same address while its summary is kept.
  auto same = [](const Message &a, const Message &b) { return a.isSameInstance(b); };
  if (size() == 0) {
    summariseWhole(rows);
    return;
  }
  // The oldest rows cut off: the list's first row further on among the summaries.
  if (n > 0 && !same(_rows[size_t(_front)].row, rows.front())) {
    const qsizetype limit = std::min<qsizetype>(size(), kMaxCutAtFront + 1);
    for (qsizetype r = 1; r < limit; ++r)
      if (same(_rows[size_t(_front + r)].row, rows.front())) {
        for (qsizetype k = 0; k < r; ++k) {
          count(_rows[size_t(_front + k)], -1);
          _rows[size_t(_front + k)].row = Message();
        }
        _front += r;
        break;
      }
    if (_front >= 256) {
      _rows.erase(_rows.begin(), _rows.begin() + _front);
      _front = 0;
    }
  }
  // Row by row: the summary at each place is that of the list's row there. The runs of rows
  // still where their summaries are (after an arrival appended, or the oldest rows cut, the
  // whole list but its last row) are passed in a loop of their own, comparing instances only.
  int edits = 0;
  qsizetype i = 0;
  auto at = [this](qsizetype k) -> Row & { return _rows[size_t(_front + k)]; };
  const Message *listed = rows.constData();
  while (true) {
    const Row *held = _rows.data() + _front;
    const qsizetype both = std::min(n, size());
    while (i < both && listed[i].isSameInstance(held[i].row)) ++i;
    if (i >= both) break;
    if (++edits > kMaxEdits) {
      summariseWhole(rows);
      return;
    }
    if (i + 1 < size() && same(rows.at(i), at(i + 1).row)) {
      count(at(i), -1);
      _rows.erase(_rows.begin() + _front + i);  // a row taken out
      continue;
    }
    if (i + 1 < n && same(rows.at(i + 1), at(i).row)) {
      _rows.insert(_rows.begin() + _front + i, summaryOf(rows.at(i)));  // a row put in
    } else {
      count(at(i), -1);
      at(i) = summaryOf(rows.at(i));  // a row replaced
    }
    count(at(i), 1);
    ++_summarised;
    ++i;
  }
  if (i < size()) {
    for (qsizetype k = i; k < size(); ++k) count(at(k), -1);
    _rows.erase(_rows.begin() + _front + i, _rows.end());
  }
  for (; i < n; ++i) {
    _rows.push_back(summaryOf(rows.at(i)));
    count(_rows.back(), 1);
    ++_summarised;
  }
}

QList<Message> appendNewer(const QList<Message> &merged, const Message &message, qint64 nowMs, bool *appended) {
  QList<Message> out = merged;
  const PutIn how = putInNewer(out, message, nowMs);
  if (appended) *appended = how == PutIn::Appended;
  return out;
}

QList<Message> replaceRow(const QList<Message> &merged, qsizetype at, const Message &row, qint64 nowMs,
                          bool *swapped, qsizetype *movedTo) {
  if (swapped) *swapped = false;
  if (movedTo) *movedTo = -1;
  if (at < 0 || at >= merged.size()) return dedupeAndSort(merged, nowMs);
  const Message shown = message_content::normalizeForDisplay(row);
  const bool inPlace = (at == 0 || displaysBefore(merged.at(at - 1), shown)) &&
                       (at + 1 == merged.size() || displaysBefore(shown, merged.at(at + 1)));
  // The row it replaces may have stood between rows that share a key with it; without it
  // they would meet, so that case is merged whole.
  if (inPlace && !hasCopyIn(merged, shown, at, at) && !hasCopyIn(merged, merged.at(at), at, at, true)) {
    QList<Message> out = merged;
    out[at] = shown;
    if (swapped) *swapped = true;
    return out;
  }
  if (movedTo && !inPlace && !hasCopyIn(merged, merged.at(at), at, at, true)) {
    // Its place among the other rows, looked for near where it stood; the stable sort of the
    // rows without it and the row put in there is that place, as the rows' order is strict.
    QList<Message> out = merged;
    out.removeAt(at);
    qsizetype to = at;
    while (to > 0 && at - to < kNearEndRows && displaysBefore(shown, out.at(to - 1))) --to;
    while (to < out.size() && to - at < kNearEndRows && displaysBefore(out.at(to), shown)) ++to;
    const bool found = (to == 0 || displaysBefore(out.at(to - 1), shown)) &&
                       (to == out.size() || displaysBefore(shown, out.at(to)));
    if (found && !hasCopyIn(out, shown, to > 0 ? to - 1 : 0, -1)) {
      out.insert(to, shown);
      *movedTo = to;
      return out;
    }
  }
  QList<Message> changed = merged;
  changed[at] = row;
  return dedupeAndSort(changed, nowMs);
}

}  // namespace message_merge
