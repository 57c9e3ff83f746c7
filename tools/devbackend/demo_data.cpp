/*
 * Builds a reproducible set of operators, accounts, chats and messages from one seed and turns the
 * records into JSON. The constructor makes accounts and operators at once; conversations() and
 * messages() build their lists on first request, keep them in hashes and hand them out for editing
 * in place. Random values come from short-lived Rng objects seeded with the record's position, so
 * a record can be computed without its neighbours. Unread counts and last-message times are
 * therefore recomputed in several places and still agree. Lookups by conversation id use stored
 * positions that may lag behind the list, so conversation() verifies them.
 */
#include "devbackend/demo_data.h"

#include <QDateTime>
#include <algorithm>

#include "devbackend/demo_words.h"
#include "devbackend/json_util.h"

namespace devbackend {

namespace {

using json::str;

// Stream ids keep the random sequences of different record kinds apart.
enum Stream : quint64 {
  // These numbers are the first key of the Rng seeds, so renumbering one changes the data an
  // existing seed produces.
  kOperatorStream = 1,
  kAccountStream = 2,
  kConversationStream = 3,
  kMessageStream = 4,
  kIdStream = 5,
};

constexpr qint64 kMinute = 60 * 1000;
constexpr qint64 kHour = 60 * kMinute;
constexpr qint64 kDay = 24 * kHour;
constexpr qint64 kMessageSlotMs = 7 * kMinute;  // average gap between two messages of a chat
constexpr qint64 kFirstRowId = 10000000;

// Scrambles 64 bits so that neighbouring inputs such as 1 and 2 give unrelated results. The
// arithmetic relies on unsigned wrap-around, so the type must stay quint64.
quint64 splitmix(quint64 x) {
  x += 0x9E3779B97F4A7C15ULL;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
  return x ^ (x >> 31);
}

// A small deterministic generator: the same seed and keys give the same sequence on
// every platform (no std:: distributions, whose results differ between libraries).
class Rng {
 public:
  // Folds the keys in one after another, so their order counts: {1, 2} and {2, 1} start different
  // sequences.
  Rng(quint64 seed, std::initializer_list<quint64> keys) : _state(splitmix(seed)) {
    for (quint64 key : keys) _state = splitmix(_state ^ splitmix(key + 0x632BE59BD9B4E019ULL));
  }
  // Advances the state by a constant and scrambles a copy of it. Each call moves the sequence on,
  // so inserting a draw in front of others changes the values they get.
  quint64 next() {
    _state += 0x9E3779B97F4A7C15ULL;
    quint64 z = _state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  // Gives 0 to bound - 1. A bound of zero or less gives 0 without drawing a number, which also
  // avoids a modulo by zero.
  qint64 below(qint64 bound) { return bound <= 0 ? 0 : static_cast<qint64>(next() % static_cast<quint64>(bound)); }
  qint64 range(qint64 low, qint64 high) { return low + below(high - low + 1); }  // inclusive
  // below(100) yields 0 to 99, so a chance of 0 is never true and 100 always is.
  bool percent(int chance) { return below(100) < chance; }
  // The list must hold at least one word: for an empty one below() returns 0 and the code would
  // read element 0.
  template <typename Array>
  QString pick(const Array &words) {
    const std::string_view word = words[static_cast<std::size_t>(below(static_cast<qint64>(words.size())))];
    return QString::fromUtf8(word.data(), static_cast<qsizetype>(word.size()));
  }
  // A decimal id of 19 digits starting with `lead` (e.g. 68 -> 68xxxxxxxxxxxxxxxxx).
  QString digits19(int lead) {
    // A two-digit lead gives the 19 digits: 68 becomes 68 followed by seventeen zeros, and the
    // remainder added is below 10^17, so it cannot carry into the lead.
    const quint64 base = static_cast<quint64>(lead) * 100000000000000000ULL;
    return QString::number(base + next() % 100000000000000000ULL);
  }
  QString token(int length) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    QString text;
    text.reserve(length);
    // The alphabet has 64 characters; the bound of 64 leaves out the terminating zero of the
    // array.
    for (int i = 0; i < length; ++i) text.append(QLatin1Char(kAlphabet[below(64)]));
    return text;
  }

 private:
  quint64 _state;
};

QString word(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// The default "now" of the data set comes out as 2025-01-01T03:00:00.000Z.
QString isoUtc(qint64 ms) { return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(Qt::ISODateWithMs); }

boost::json::value textOrNull(const QString &text) {
  if (text.isEmpty()) return nullptr;
  return str(text);
}

enum class Language { Chinese, English, Mixed };

// The facts that the conversation row and its messages must agree on. They are recomputed from the
// seed wherever needed instead of being passed along.
struct ConversationShape {
  Language language = Language::Chinese;
  qint64 unread = 0;
};

}  // namespace

// --- records -------------------------------------------------------------------------

boost::json::object DemoOperator::permissionsJson() const {
  // boost::json::object keeps insertion order, so the flags go out in the order of the permissions
  // list. A repeated key would keep its first place and take the last value.
  boost::json::object flags;
  for (const auto &[key, allowed] : permissions) flags[key.toStdString()] = allowed;
  return flags;
}

boost::json::object DemoOperator::toJson() const {
  boost::json::object object;
  object["id"] = id;
  object["username"] = str(username);
  object["nickname"] = textOrNull(nickname);
  object["avatar"] = textOrNull(avatar);
  object["status"] = str(status);
  object["email"] = textOrNull(email);
  object["phone"] = textOrNull(phone);
  object["role"] = str(role);
  // Copies the settings, so later changes to the reply do not reach the operator.
  object["settings"] = settings;
  object["permissions"] = permissionsJson();
  return object;
}

boost::json::object DemoAccount::toJson() const {
  boost::json::object object;
  object["id"] = id;
  object["name"] = str(username);
  object["tkId"] = str(tiktokUid);
  object["sec_uid"] = str(secUid);
  object["alias"] = textOrNull(nickname);
  object["email"] = textOrNull(email);
  object["autograph"] = textOrNull(bio);
  object["avatar"] = textOrNull(avatar);
  object["bio_url"] = textOrNull(bioUrl);
  object["bio_email"] = textOrNull(email);
  object["is_pro_account"] = accountType == QLatin1String("business");
  object["isLoggedIn"] = loggedIn;
  object["unread_count"] = unreadCount;
  object["status"] = str(status);
  object["areaName"] = textOrNull(areaName);
  object["areaCode"] = textOrNull(areaCode);
  object["labelName"] = textOrNull(labelName);
  object["type"] = str(accountType);
  object["proxyMode"] = str(proxyMode);
  object["proxy"] = textOrNull(proxy);
  object["isPinned"] = pinned;
  object["canViewStatistics"] = true;
  object["sortOrder"] = sortOrder;
  object["isDangerous"] = false;
  // A login time of 0, the field's default, is sent as null rather than as a date in 1970. This
  // time and updateTime are ISO texts, while lastActiveAt is a plain number of milliseconds.
  object["loginTime"] = lastLoginMs > 0 ? boost::json::value(str(isoUtc(lastLoginMs))) : nullptr;
  object["lastActiveAt"] = lastActiveMs;
  object["isAiAutoReply"] = aiAutoReply;
  object["notification_count"] = notificationCount;
  object["hasFingerprint"] = hasFingerprint;
  object["follower_count"] = followerCount;
  object["following"] = followingCount;
  object["video"] = videoCount;
  object["heart"] = heartCount;
  object["updateTime"] = str(isoUtc(updatedMs));
  // The session list's figures and the account's TikTok session: a made-up cookie text
  // for the signed-in accounts only (never a real credential), long enough and naming a
  // cookie, so that the client counts the account as signed in.
  object["like_count"] = heartCount / 3;
  object["message_count"] = 40 + index * 7;
  object["comment_count"] = 12 + index * 3;
  object["view_count"] = followerCount * 9;
  object["save_count"] = 5 + index;
  object["has_fingerprint"] = hasFingerprint;
  // Both branches are spelled out as json::value because the two sides of the conditional need one
  // common type.
  object["param"] = loggedIn ? boost::json::value(str(QStringLiteral("devbackend-fake-cookie=demo-session-%1; "
                                                                     "not-a-real-credential")
                                                          .arg(id)))
                             : boost::json::value(nullptr);
  return object;
}

boost::json::object DemoConversation::toJson() const {
  boost::json::object object;
  object["conversation_id"] = str(id);
  object["conversation_short_id"] = str(shortId);
  object["conversation_type"] = type;
  object["account_id"] = accountId;
  object["account_username"] = str(accountUsername);
  object["account_nickname"] = str(accountNickname);
  // Peer fields go through str() even when empty, unlike the optional account fields, which become
  // null.
  object["participant_user_id"] = str(peerUid);
  object["participant_sec_uid"] = str(peerSecUid);
  object["participant_username"] = str(peerUsername);
  object["participant_nickname"] = str(peerNickname);
  object["participant_avatar"] = str(peerAvatar);
  object["last_message"] = str(lastMessage);
  object["last_message_time"] = lastMessageMs;
  object["last_message_is_self"] = lastMessageIsSelf;
  object["last_message_direction"] = lastMessageIsSelf ? "outbound" : "inbound";
  object["unread_count"] = unreadCount;
  object["is_pinned"] = pinned;
  object["is_muted"] = muted;
  object["is_request"] = isRequest;
  object["is_approved"] = isApproved;
  // The same instant as last_message_time, here as ISO text instead of milliseconds.
  object["updated_at"] = str(isoUtc(lastMessageMs));
  return object;
}

boost::json::object DemoMessage::toJson() const {
  boost::json::object object;
  object["id"] = rowId;
  object["row_id"] = rowId;
  object["server_message_id"] = str(serverMessageId);
  // Left out altogether when empty, as are the reactions below, so a reader of the record must
  // test for the key.
  if (!clientMessageId.isEmpty()) object["client_message_id"] = str(clientMessageId);
  object["conversation_id"] = str(conversationId);
  object["conversation_short_id"] = str(conversationShortId);
  object["account_id"] = accountId;
  object["sender_user_id"] = str(senderUid);
  object["sender_sec_uid"] = str(senderSecUid);
  object["sender_unique_id"] = str(senderUsername);
  object["sender_nickname"] = str(senderNickname);
  object["sender_avatar"] = str(senderAvatar);
  object["is_self"] = isSelf;
  object["message_type"] = messageType;
  object["kind"] = str(kind);
  object["content"] = str(content);
  object["status"] = status;
  object["create_time"] = createTimeMs;
  if (!reactions.empty()) object["reactions"] = reactions;
  return object;
}

// --- generation ------------------------------------------------------------------------

namespace {

// Recomputes the same shape for the same arguments. Callers must pass the same messageCount,
// because it caps the unread number; a different count could make the list row and the messages
// disagree.
ConversationShape conversationShape(quint64 seed, int accountIndex, int conversationIndex, int messageCount) {
  Rng rng(seed, {kConversationStream, static_cast<quint64>(accountIndex), static_cast<quint64>(conversationIndex), 1});
  ConversationShape shape;
  const qint64 roll = rng.below(100);
  // Of the rolls 0 to 99, 0 to 44 give Chinese, 45 to 84 English and 85 to 99 Mixed.
  shape.language = roll < 45 ? Language::Chinese : roll < 85 ? Language::English : Language::Mixed;
  // The cap keeps the unread tail inside the chat: a roll of 5 with 3 messages gives 3, and with
  // no messages 0.
  if (rng.percent(35)) shape.unread = std::min<qint64>(rng.range(1, 5), messageCount);
  return shape;
}

// When conversation `index` of an account was last active: index 0 is the most recent,
// older conversations spread over the two weeks before "now".
qint64 conversationLastMs(quint64 seed, qint64 nowMs, int accountIndex, int index, int count) {
  // Two weeks divided by the count, held between 20 seconds and 6 hours. The default 40
  // conversations would give 8.4 hours, so 6 hours applies and the last one starts 39 * 6 hours,
  // or 9.75 days, back. max() guards the division against a count of 0.
  const qint64 step = std::clamp<qint64>(14 * kDay / std::max(count, 1), 20 * 1000, 6 * kHour);
  Rng accountRng(seed, {kConversationStream, static_cast<quint64>(accountIndex), 0xFFFFFFFFULL});
  // One offset for the whole account, so accounts differ in their latest activity while the
  // spacing inside an account is untouched. It also keeps the times at least two minutes before
  // "now".
  const qint64 accountOffset = accountRng.range(2 * kMinute, 45 * kMinute);
  Rng rng(seed, {kConversationStream, static_cast<quint64>(accountIndex), static_cast<quint64>(index), 2});
  // The random part stays below half a step, so a conversation cannot slip past its neighbour and
  // the list comes out most recent first without sorting.
  return nowMs - accountOffset - index * step - rng.below(step / 2);
}

}  // namespace

DemoData::DemoData(DemoOptions options) : _options(std::move(options)) {
  // Negative sizes become 0 before they are used as loop bounds and in the row id arithmetic
  // below.
  _options.accounts = std::max(0, _options.accounts);
  _options.conversationsPerAccount = std::max(0, _options.conversationsPerAccount);
  _options.messagesPerConversation = std::max(0, _options.messagesPerConversation);
  // Run-time ids start right behind the block reserved for generated messages. The defaults
  // reserve 12 * 40 * 60 = 28800 ids, so the first fresh one is 10028800. The cast comes first so
  // that the product is computed in 64 bits.
  _nextRowId = kFirstRowId + static_cast<qint64>(_options.accounts) * _options.conversationsPerAccount *
                                 _options.messagesPerConversation;
  // Accounts must come before operators, because _buildOperators() copies the account ids; in the
  // other order the operators would be bound to no account.
  _buildAccounts();
  _buildOperators();
}

DemoData::~DemoData() = default;

// The path is appended as it stands, so pass it without a leading slash.
QString DemoData::asset(const QString &relativePath) const {
  return _options.assetOrigin + QStringLiteral("/demo-assets/") + relativePath;
}

void DemoData::_buildOperators() {
  // The order here is the order of the flags in the reply. The declared size must match the
  // entries, since too few would leave empty keys at the end.
  static constexpr std::array<std::string_view, 16> kPermissionKeys = {
      "can_view_messages",     "can_send_messages",     "can_delete_dm_messages", "can_delete_dm_conversations",
      "can_add_conversations", "can_view_account_info", "can_edit_account_info",  "can_update_account_profile",
      "can_edit_contact_card", "can_view_statistics",   "can_export_data",        "can_manage_quick_replies",
      "can_use_translation",   "can_use_auto_reply",    "can_manage_operators",   "can_view_all_conversations"};
  // What an agent may not do; a supervisor may do everything.
  static constexpr std::array<std::string_view, 6> kAgentDenied = {
      "can_delete_dm_conversations", "can_edit_account_info",     "can_update_account_profile", "can_export_data",
      "can_manage_operators",        "can_view_all_conversations"};

  // A snapshot of the ids: accounts added to the list later are not bound to these operators by
  // themselves.
  QList<qint64> allAccounts;
  for (const DemoAccount &account : _accounts) allAccounts.append(account.id);

  auto settings = [] {
    boost::json::object object;
    object["language"] = "zh-CN";
    object["theme"] = "system";
    object["default_reply_language"] = "en";
    object["message_page_size"] = 20;
    object["notification_sound"] = true;
    object["auto_translate"] = false;
    return object;
  };

  DemoOperator agent;
  agent.id = 10001;
  agent.username = QStringLiteral("agent01");
  agent.password = _options.agentPassword;
  agent.nickname = QStringLiteral("客服小林");
  agent.avatar = asset(QStringLiteral("avatars/operator-1.png"));
  agent.email = QStringLiteral("agent01@ravovod.example");
  agent.phone = QStringLiteral("+8613800000001");
  agent.role = QStringLiteral("agent");
  agent.settings = settings();
  agent.accountIds = allAccounts;
  for (std::string_view key : kPermissionKeys) {
    // Six of the sixteen keys are denied, which leaves an agent ten allowed flags. Denied keys are
    // still listed, with the value false.
    const bool denied = std::find(kAgentDenied.begin(), kAgentDenied.end(), key) != kAgentDenied.end();
    agent.permissions.append({word(key), !denied});
  }

  DemoOperator supervisor;
  supervisor.id = 10002;
  supervisor.username = QStringLiteral("supervisor01");
  supervisor.password = _options.supervisorPassword;
  supervisor.nickname = QStringLiteral("主管 Grace");
  supervisor.avatar = asset(QStringLiteral("avatars/operator-2.png"));
  supervisor.email = QStringLiteral("supervisor01@ravovod.example");
  supervisor.phone = QStringLiteral("+8613800000002");
  supervisor.role = QStringLiteral("supervisor");
  supervisor.settings = settings();
  supervisor.accountIds = allAccounts;
  for (std::string_view key : kPermissionKeys) supervisor.permissions.append({word(key), true});

  _operators = {agent, supervisor};
}

void DemoData::_buildAccounts() {
  const int count = _options.accounts;
  const int conversations = _options.conversationsPerAccount;
  _accounts.reserve(count);
  for (int i = 0; i < count; ++i) {
    // Each account has its own generator, so adding a draw in this loop changes the later fields
    // of the same account but leaves other accounts' draws alone.
    Rng rng(_options.seed, {kAccountStream, static_cast<quint64>(i)});
    DemoAccount account;
    account.id = 1001 + i;
    account.index = i;
    // Names repeat once the list is used up, then with a number: with ten names, i = 10 would take
    // the first name again and append 10 / 10 + 1 = 2.
    const QString shop = word(words::kShopNames[static_cast<std::size_t>(i) % words::kShopNames.size()]);
    account.nickname = i < static_cast<int>(words::kShopNames.size())
                           ? shop
                           : shop + QLatin1Char(' ') + QString::number(i / words::kShopNames.size() + 1);
    account.username = QStringLiteral("ravovod.%1%2").arg(rng.pick(words::kHandleWords)).arg(i + 1);
    account.tiktokUid = rng.digits19(69);
    account.secUid = QStringLiteral("MS4wLjABAAAA") + rng.token(43);
    account.email = QStringLiteral("shop%1@ravovod.example").arg(i + 1);
    account.bio = rng.pick(words::kShopBios);
    account.bioUrl = QStringLiteral("https://ravovod.example/shop/%1").arg(i + 1);
    account.avatar = asset(QStringLiteral("avatars/account-%1.png").arg(i % 16 + 1));

    // Out of 100 rolls, 78 give on, 8 off, 7 expired, 4 arrears and 3 ban. Account 0 is forced to
    // on, so a non-empty data set has at least one signed-in account.
    const qint64 statusRoll = rng.below(100);
    if (i == 0 || statusRoll < 78) {
      account.status = QStringLiteral("on");
    } else if (statusRoll < 86) {
      account.status = QStringLiteral("off");
    } else if (statusRoll < 93) {
      account.status = QStringLiteral("expired");
    } else if (statusRoll < 97) {
      account.status = QStringLiteral("arrears");
    } else {
      account.status = QStringLiteral("ban");
    }
    account.loggedIn = account.status == QLatin1String("on");
    account.accountType = rng.percent(60) ? QStringLiteral("business") : QStringLiteral("personal");
    // kRegions is a flat list of pairs, the name at an even place and its code right after. Region
    // 3 therefore reads entries 6 and 7.
    const qint64 region = rng.below(static_cast<qint64>(words::kRegions.size() / 2));
    account.areaName = word(words::kRegions[static_cast<std::size_t>(region * 2)]);
    account.areaCode = word(words::kRegions[static_cast<std::size_t>(region * 2 + 1)]);
    account.labelName = rng.percent(50) ? rng.pick(words::kLabels) : QString();
    // The remaining accounts keep the defaults, an empty proxy and the mode "disabled". The last
    // part of the host number runs from 10 to 209 and the part before it rises every 200 accounts:
    // i = 205 gives 1 and 15.
    if (rng.percent(70)) {
      account.proxy = QStringLiteral("http://10.20.%1.%2:3128").arg(i / 200).arg(i % 200 + 10);
      account.proxyMode = QStringLiteral("session");
    }
    account.pinned = i == 0 || rng.percent(10);
    account.sortOrder = i + 1;
    account.aiAutoReply = rng.percent(25);
    account.hasFingerprint = rng.percent(85);
    account.notificationCount = rng.percent(60) ? rng.range(1, 20) : 0;
    account.followerCount = rng.range(800, 480000);
    account.followingCount = rng.range(10, 900);
    account.videoCount = rng.range(12, 640);
    account.heartCount = account.followerCount * rng.range(3, 18);
    account.lastLoginMs = _options.nowMs - rng.range(1 * kHour, 3 * kDay);
    account.updatedMs = _options.nowMs - rng.range(10 * kMinute, 2 * kDay);
    // Conversation 0 is the most recent, and this is the formula _makeConversation() uses, so the
    // account's activity equals its top row without building the list.
    account.lastActiveMs = conversations > 0 ? conversationLastMs(_options.seed, _options.nowMs, i, 0, conversations)
                                             : account.lastLoginMs;
    // Adds up the unread numbers the rows will show later. This runs through the conversations of
    // every account at construction, but creates no records.
    for (int c = 0; c < conversations; ++c) account.unreadCount += _conversationUnread(i, c);

    // Stores the position before the append, which is where the account will land. Nothing
    // refreshes these positions afterwards, so reordering or removing accounts would break
    // account().
    _accountIndexById.insert(account.id, static_cast<int>(_accounts.size()));
    _accounts.append(account);
  }
}

qint64 DemoData::_conversationUnread(int accountIndex, int conversationIndex) const {
  return conversationShape(_options.seed, accountIndex, conversationIndex, _options.messagesPerConversation).unread;
}

// Creates one row from the seed. The order of steps matters at the end: generatedMessage() reads
// the ids, names, message count and last time from the row, so these must be filled before the
// preview is made.
DemoConversation DemoData::_makeConversation(const DemoAccount &account, int index) const {
  const int messageCount = _options.messagesPerConversation;
  const ConversationShape shape = conversationShape(_options.seed, account.index, index, messageCount);
  // The final key 3 keeps these draws apart from the shape (1) and the last-activity time (2) of
  // the same conversation.
  Rng rng(_options.seed, {kConversationStream, static_cast<quint64>(account.index), static_cast<quint64>(index), 3});

  DemoConversation conversation;
  conversation.accountId = account.id;
  conversation.accountIndex = account.index;
  conversation.index = index;
  conversation.accountUsername = account.username;
  conversation.accountNickname = account.nickname;
  conversation.peerUid = rng.digits19(68);
  conversation.peerSecUid = QStringLiteral("MS4wLjABAAAA") + rng.token(43);
  const bool chineseName =
      shape.language == Language::Chinese || (shape.language == Language::Mixed && rng.percent(50));
  if (chineseName) {
    conversation.peerNickname = rng.pick(words::kChineseSurnames) + rng.pick(words::kChineseGivenNames);
    conversation.peerUsername = rng.pick(words::kHandleWords) + QString::number(rng.range(10, 99999));
  } else {
    const QString first = rng.pick(words::kEnglishFirstNames);
    conversation.peerNickname = first + QLatin1Char(' ') + rng.pick(words::kEnglishLastNames);
    conversation.peerUsername = first.toLower() + QLatin1Char('.') + QString::number(rng.range(10, 99999));
  }
  if (rng.percent(30)) conversation.peerNickname += rng.pick(words::kNicknameDecorations);
  conversation.peerAvatar = asset(QStringLiteral("avatars/peer-%1.png").arg(rng.below(64) + 1));
  conversation.peerBio = rng.pick(words::kPeerBios);
  // Generated account uids start with 69 and peer uids with 68, so the peer's uid comes first in
  // the ids made here.
  const bool accountFirst = account.tiktokUid < conversation.peerUid;  // same length: text order = number order
  conversation.id = QStringLiteral("0:1:%1:%2")
                        .arg(accountFirst ? account.tiktokUid : conversation.peerUid,
                             accountFirst ? conversation.peerUid : account.tiktokUid);
  conversation.shortId = rng.digits19(72);
  conversation.pinned = rng.percent(5);
  conversation.muted = rng.percent(3);
  conversation.unreadCount = shape.unread;
  conversation.messageCount = messageCount;
  conversation.lastMessageMs =
      conversationLastMs(_options.seed, _options.nowMs, account.index, index, _options.conversationsPerAccount);
  // Takes the preview from the real last message, so the row matches what messages() returns. With
  // no messages the preview stays empty.
  if (messageCount > 0) {
    const DemoMessage last = generatedMessage(conversation, messageCount - 1);
    conversation.lastMessage = last.content;
    conversation.lastMessageIsSelf = last.isSelf;
  }
  return conversation;
}

// Computes one message from its position alone; the generator is keyed by account, conversation
// and message index. The result is the generated state and does not reflect later edits to the
// list that messages() returned.
DemoMessage DemoData::generatedMessage(const DemoConversation &conversation, int index) const {
  const int count = conversation.messageCount;
  const ConversationShape shape =
      conversationShape(_options.seed, conversation.accountIndex, conversation.index, count);
  Rng rng(_options.seed, {kMessageStream, static_cast<quint64>(conversation.accountIndex),
                          static_cast<quint64>(conversation.index), static_cast<quint64>(index)});

  // With 60 messages and 3 unread this is 57, so messages 57 to 59 form the unread tail. With
  // nothing unread it equals the count and no index reaches it.
  const qint64 unreadFrom = count - shape.unread;
  bool self;
  if (index >= unreadFrom) {
    self = false;  // the unread tail is always the customer's
  } else if (index == 0) {
    self = false;  // the customer opens the chat
  } else if (shape.unread > 0 && index == unreadFrom - 1) {
    // The account's answer sits right before the unread tail, 56 in the example, so the customer's
    // unread run starts there and does not extend backwards.
    self = true;
  } else {
    self = rng.percent(45);
  }
  // In a mixed conversation the language is drawn anew for each message.
  const bool english = shape.language == Language::English || (shape.language == Language::Mixed && rng.percent(50));

  const DemoAccount *owner = nullptr;
  // The owner is found by list position, not by account id. Outside the list it stays null, and
  // the account's own messages then carry no uid, sec uid or avatar.
  if (conversation.accountIndex >= 0 && conversation.accountIndex < _accounts.size()) {
    owner = &_accounts.at(conversation.accountIndex);
  }

  DemoMessage message;
  // Each conversation owns a block of messagesPerConversation ids, so ids are unique without a
  // counter. With the defaults, account 1, conversation 2, message 3 gives 10000000 + (1 * 40 + 2)
  // * 60 + 3 = 10002523.
  message.rowId =
      kFirstRowId +
      (static_cast<qint64>(conversation.accountIndex) * _options.conversationsPerAccount + conversation.index) *
          _options.messagesPerConversation +
      index;
  message.serverMessageId = rng.digits19(73);
  message.conversationId = conversation.id;
  message.conversationShortId = conversation.shortId;
  message.accountId = conversation.accountId;
  message.isSelf = self;
  if (self) {
    message.senderUid = owner ? owner->tiktokUid : QString();
    message.senderSecUid = owner ? owner->secUid : QString();
    message.senderUsername = conversation.accountUsername;
    message.senderNickname = conversation.accountNickname;
    message.senderAvatar = owner ? owner->avatar : QString();
    message.content = english ? rng.pick(words::kAgentEnglish) : rng.pick(words::kAgentChinese);
  } else {
    message.senderUid = conversation.peerUid;
    message.senderSecUid = conversation.peerSecUid;
    message.senderUsername = conversation.peerUsername;
    message.senderNickname = conversation.peerNickname;
    message.senderAvatar = conversation.peerAvatar;
    message.content = english ? rng.pick(words::kCustomerEnglish) : rng.pick(words::kCustomerChinese);
  }
  // The unread tail gets 1 (sent), everything before it 2 (read).
  message.status = index >= unreadFrom ? 1 : 2;
  // The last message gets no jitter, so its time equals the row's lastMessageMs exactly. Elsewhere
  // the jitter is under half a slot, which keeps the messages in time order.
  const qint64 jitter = index == count - 1 ? 0 : rng.below(kMessageSlotMs / 2);
  // Counts back from the last message: of 60 messages the first lies 59 * 7 = 413 minutes earlier,
  // plus its jitter.
  message.createTimeMs = conversation.lastMessageMs - static_cast<qint64>(count - 1 - index) * kMessageSlotMs + jitter;
  return message;
}

// --- access ----------------------------------------------------------------------------

DemoOperator *DemoData::operatorById(qint64 id) {
  for (DemoOperator &op : _operators) {
    if (op.id == id) return &op;
  }
  return nullptr;
}

// The comparison is exact, including upper and lower case.
DemoOperator *DemoData::operatorByUsername(const QString &username) {
  for (DemoOperator &op : _operators) {
    if (op.username == username) return &op;
  }
  return nullptr;
}

DemoOperator *DemoData::checkCredentials(const QString &username, const QString &password) {
  DemoOperator *op = operatorByUsername(username);
  // The test for an empty stored password must stay: without it, an operator set up with no
  // password would match an empty input.
  if (!op || op->password.isEmpty() || op->password != password) return nullptr;
  return op;
}

// Returns a pointer into the live list, so changes through it are seen by later callers.
DemoAccount *DemoData::account(qint64 accountId) {
  const auto it = _accountIndexById.constFind(accountId);
  return it == _accountIndexById.constEnd() ? nullptr : &_accounts[*it];
}

DemoAccount *DemoData::accountByTikTokUid(const QString &uid) {
  for (DemoAccount &account : _accounts) {
    if (account.tiktokUid == uid) return &account;
  }
  return nullptr;
}

// Builds the account's list once and then returns the stored one, edits included. The reference
// points into a hash, so fetch it again after another account's list has been built, as an
// insertion may move the stored values.
QList<DemoConversation> &DemoData::conversations(qint64 accountId) {
  const auto existing = _conversations.find(accountId);
  if (existing != _conversations.end()) return *existing;
  const DemoAccount *owner = account(accountId);
  if (!owner) {
    // Unknown accounts share one empty list. It is cleared on each such call so that nothing added
    // through an earlier reference shows up.
    _noConversations.clear();
    return _noConversations;
  }
  QList<DemoConversation> list;
  list.reserve(_options.conversationsPerAccount);
  for (int i = 0; i < _options.conversationsPerAccount; ++i) {
    list.append(_makeConversation(*owner, i));
    // Remembers where the row was at generation time; conversation() treats this as a hint.
    _conversationIndex.insert(list.last().id, {accountId, i});
  }
  return *_conversations.insert(accountId, list);
}

// Finds a conversation by id, generating the list it belongs to if needed. The pointer is good
// until that list changes.
DemoConversation *DemoData::conversation(const QString &conversationId) {
  auto it = _conversationIndex.constFind(conversationId);
  if (it == _conversationIndex.constEnd()) {
    // Not generated yet: the id names both uids, one of them a managed account's.
    const QStringList parts = conversationId.split(QLatin1Char(':'));
    if (parts.size() != 4) return nullptr;
    // Both uids are tried because the order follows their size and does not tell which one is the
    // account's.
    for (const QString &uid : {parts.at(2), parts.at(3)}) {
      if (const DemoAccount *owner = accountByTikTokUid(uid)) conversations(owner->id);
    }
    // Looked up again, since building a list adds entries to the index and the earlier iterator no
    // longer counts.
    it = _conversationIndex.constFind(conversationId);
    if (it == _conversationIndex.constEnd()) return nullptr;
  }
  QList<DemoConversation> &list = conversations(it->first);
  // Families may reorder or extend the list; fall back to a search when the position moved.
  if (it->second < list.size() && list[it->second].id == conversationId) return &list[it->second];
  // After addConversation() puts a row in front, the row remembered at 5 sits at 6 and is found
  // here. A row taken out of the list directly ends in nullptr.
  for (DemoConversation &candidate : list) {
    if (candidate.id == conversationId) return &candidate;
  }
  return nullptr;
}

// Works like conversations(): generated once, then the stored list with its edits. A conversation
// added at run time has a message count of 0 and so starts with an empty list.
QList<DemoMessage> &DemoData::messages(const QString &conversationId) {
  const auto existing = _messages.find(conversationId);
  if (existing != _messages.end()) return *existing;
  const DemoConversation *owner = conversation(conversationId);
  if (!owner) {
    _noMessages.clear();
    return _noMessages;
  }
  QList<DemoMessage> list;
  list.reserve(owner->messageCount);
  for (int i = 0; i < owner->messageCount; ++i) list.append(generatedMessage(*owner, i));
  return *_messages.insert(conversationId, list);
}

// Does not look for an existing chat with the peer, so callers check with conversation() first.
// The reference returned is good until the account's list changes.
DemoConversation &DemoData::addConversation(qint64 accountId, const QString &peerUid) {
  // Fetching the list first makes sure the generated rows exist before the new one goes in front
  // of them.
  QList<DemoConversation> &list = conversations(accountId);
  const DemoAccount *owner = account(accountId);
  DemoConversation c;
  c.accountId = accountId;
  c.peerUid = peerUid;
  if (owner) {
    c.accountIndex = owner->index;
    c.accountUsername = owner->username;
    c.accountNickname = owner->nickname;
    // Here the peer's uid may have another length, so the shorter one counts as smaller: 99 goes
    // before 100, which plain text order would reverse. This assumes no leading zeros.
    const bool accountFirst = owner->tiktokUid.size() != peerUid.size() ? owner->tiktokUid.size() < peerUid.size()
                                                                         : owner->tiktokUid < peerUid;
    c.id = QStringLiteral("0:1:%1:%2").arg(accountFirst ? owner->tiktokUid : peerUid,
                                           accountFirst ? peerUid : owner->tiktokUid);
  }
  // Uses up one row id, which makes the short id different for each call and 19 digits long.
  c.shortId = QString::number(7'000'000'000'000'000'000LL + nextRowId());
  c.index = int(list.size());
  c.lastMessageMs = _options.nowMs;
  list.prepend(c);
  // Position 0 is right for the new row. The other rows' stored positions are now one too low,
  // which the search in conversation() makes up for.
  _conversationIndex.insert(c.id, {accountId, 0});
  return list.first();
}

// Looking the row up first also generates the account's list. As that list stays stored, the
// removed conversation is not generated again on a later lookup.
bool DemoData::removeConversation(const QString &conversationId) {
  DemoConversation *c = conversation(conversationId);
  if (!c) return false;
  // Copied out because c points into the list that the next line changes.
  const qint64 accountId = c->accountId;
  conversations(accountId).removeIf([&](const DemoConversation &x) { return x.id == conversationId; });
  _conversationIndex.remove(conversationId);
  _messages.remove(conversationId);
  return true;
}

// Goes through the accounts in order and builds their conversations on the way, so a uid that
// matches nothing forces the lists of all accounts into memory.
const DemoConversation *DemoData::peerByUid(const QString &uid) {
  for (const DemoAccount &a : _accounts)
    for (const DemoConversation &c : conversations(a.id))
      if (c.peerUid == uid) return &c;
  return nullptr;
}

qint64 DemoData::nextRowId() { return _nextRowId++; }

// Returns strictly rising ids, even when the moments passed in do not rise.
QString DemoData::nextMessageId(qint64 atMs) {
  constexpr int kSerialBits = 22;
  // The moment sits above 22 serial bits, and a negative one counts as 0. For moment 1 the first
  // two calls give 4194304 and 4194305. The mask keeps the serial out of the moment's bits; it
  // restarts at 0 after 4194304 calls.
  const qint64 id = (std::max<qint64>(atMs, 0) << kSerialBits) | (_nextMessageSerial++ & ((1 << kSerialBits) - 1));
  // Covers an earlier moment or a restarted serial: if the third call passes moment 0, the
  // computed id is 2, but 4194306 is returned.
  _lastMessageId = std::max(id, _lastMessageId + 1);
  return QString::number(_lastMessageId);
}

}  // namespace devbackend
