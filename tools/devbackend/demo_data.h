#pragma once

#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <boost/json.hpp>

#include "devbackend/chat_write_control.h"

namespace devbackend {

// 2025-01-01 11:00 in Shanghai (03:00 UTC): the default "now" of the demo data set, so that
// one seed gives the same data on every run. The program passes the real time instead.
inline constexpr qint64 kDemoDefaultNowMs = 1735700400000;

struct DemoOptions {
  quint64 seed = 20250101;
  int accounts = 12;
  int conversationsPerAccount = 40;
  int messagesPerConversation = 60;
  qint64 nowMs = kDemoDefaultNowMs;  // every timestamp lies before this instant
  // Passwords of the two operators. Never built in: the caller (a test or the program's
  // command line) provides them. An operator with an empty password cannot sign in.
  QString agentPassword;
  QString supervisorPassword;
  // Prefix of generated picture addresses (e.g. "http://127.0.0.1:8787"); empty gives
  // paths relative to the backend origin ("/demo-assets/...").
  QString assetOrigin;
};

// An operator of the workstation (role "agent" or "supervisor").
struct DemoOperator {
  qint64 id = 0;
  QString username;
  QString password;
  QString nickname;
  QString avatar;
  QString status = QStringLiteral("active");  // active, suspended, locked
  QString email;
  QString phone;
  QString role;  // "agent" or "supervisor"
  boost::json::object settings;
  QList<QPair<QString, bool>> permissions;  // the sixteen can_* flags, in wire order
  QList<qint64> accountIds;                 // managed TikTok accounts bound to the operator

  // The profile as the backend sends it (no password).
  boost::json::object toJson() const;
  boost::json::object permissionsJson() const;
  // accountIds as a set, for the replies that walk every account and keep the bound ones
  // (a search of the list per account is quadratic at 10,000 accounts).
  QSet<qint64> boundAccountIds() const { return QSet<qint64>(accountIds.cbegin(), accountIds.cend()); }
};

// A managed TikTok account (one row of the account list).
struct DemoAccount {
  qint64 id = 0;      // backend account id
  int index = 0;      // position in the generated list
  QString username;   // TikTok handle (unique id)
  QString nickname;   // display alias
  QString tiktokUid;  // TikTok uid, 19 digits, always a text on the wire
  QString secUid;
  QString email;
  QString bio;  // profile signature
  QString bioUrl;
  QString avatar;
  QString status = QStringLiteral("on");  // on, off, expired, arrears, ban
  bool loggedIn = true;
  QString accountType = QStringLiteral("personal");  // business, personal, ordinary
  QString areaName;
  QString areaCode;
  QString labelName;
  QString proxy;
  QString proxyMode = QStringLiteral("disabled");
  bool pinned = false;
  int sortOrder = 0;
  bool aiAutoReply = false;
  bool hasFingerprint = true;
  qint64 unreadCount = 0;
  qint64 notificationCount = 0;
  qint64 followerCount = 0;
  qint64 followingCount = 0;
  qint64 videoCount = 0;
  qint64 heartCount = 0;
  qint64 lastLoginMs = 0;
  qint64 lastActiveMs = 0;
  qint64 updatedMs = 0;

  // The row of the account list, in the backend's keys.
  boost::json::object toJson() const;
};

// One DM conversation between a managed account and a peer.
struct DemoConversation {
  QString id;       // "0:1:<uid>:<uid>", the smaller uid first
  QString shortId;  // numeric text
  int type = 1;
  qint64 accountId = 0;
  int accountIndex = 0;
  int index = 0;  // 0 = most recent activity
  QString accountUsername;
  QString accountNickname;
  QString peerUid;
  QString peerSecUid;
  QString peerUsername;
  QString peerNickname;
  QString peerAvatar;
  QString peerBio;
  QString lastMessage;
  bool lastMessageIsSelf = false;
  qint64 lastMessageMs = 0;
  qint64 unreadCount = 0;
  bool pinned = false;
  bool muted = false;
  // A DM request: the peer opened it and the account has not accepted it yet.
  bool isRequest = false;
  bool isApproved = false;
  int messageCount = 0;  // messages generated for it

  // The row of the conversation list, in the backend's keys.
  boost::json::object toJson() const;
};

// One chat message of a conversation.
struct DemoMessage {
  qint64 rowId = 0;         // backend storage row, grows with time
  QString serverMessageId;  // TikTok message id, 19 digits as text
  QString clientMessageId;  // set on messages the workstation sent
  QString conversationId;
  QString conversationShortId;
  qint64 accountId = 0;
  QString senderUid;
  QString senderSecUid;
  QString senderUsername;
  QString senderNickname;
  QString senderAvatar;
  bool isSelf = false;  // sent by the managed account
  int messageType = 7;  // TikTok type code; 7 = text
  QString kind = QStringLiteral("text");
  QString content;
  int status = 2;  // 2 read, 3 failed, other values sent
  qint64 createTimeMs = 0;
  boost::json::array reactions;  // {"key","uid","create_time"} objects, as the reaction route left them

  // The message record in the backend's keys.
  boost::json::object toJson() const;
};

// The deterministic demo data set: one seed and one set of sizes always give the same
// records. Conversations are generated per account on first access, messages per
// conversation on first access, so large sizes cost nothing until they are read. The
// returned lists are the live state: endpoint families may change and extend them
// (pointers into them stay valid until the list they point into changes).
class DemoData {
 public:
  explicit DemoData(DemoOptions options = {});
  ~DemoData();
  DemoData(const DemoData &) = delete;
  DemoData &operator=(const DemoData &) = delete;

  const DemoOptions &options() const { return _options; }
  qint64 nowMs() const { return _options.nowMs; }

  QList<DemoOperator> &operators() { return _operators; }
  DemoOperator *operatorById(qint64 id);
  DemoOperator *operatorByUsername(const QString &username);
  // The operator whose user name and (non-empty) password match, else nullptr.
  DemoOperator *checkCredentials(const QString &username, const QString &password);

  QList<DemoAccount> &accounts() { return _accounts; }
  DemoAccount *account(qint64 accountId);
  DemoAccount *accountByTikTokUid(const QString &uid);

  // Conversations of an account, most recent first; empty for an unknown account.
  QList<DemoConversation> &conversations(qint64 accountId);
  DemoConversation *conversation(const QString &conversationId);
  // Messages of a conversation, oldest first; empty for an unknown conversation.
  QList<DemoMessage> &messages(const QString &conversationId);
  // Message `index` (0 = oldest) as generated, without building the whole list.
  DemoMessage generatedMessage(const DemoConversation &conversation, int index) const;

  // A conversation created at run time (the backend's ensure call): listed first, with no
  // messages. The id is made from the account's and the peer's uids; the caller fills the peer.
  DemoConversation &addConversation(qint64 accountId, const QString &peerUid);
  // Removes a conversation and its messages; false when it does not exist.
  bool removeConversation(const QString &conversationId);
  // A peer of any account's demo conversations with this uid, or nullptr.
  const DemoConversation *peerByUid(const QString &uid);

  // Fresh ids for records that endpoint families create at run time.
  qint64 nextRowId();
  // A message id as the backend makes them: the moment in its high bits and a serial below,
  // so ids made later are larger (19 digits for moments of this era).
  QString nextMessageId(qint64 atMs);

  // A picture address below the asset origin, e.g. asset("avatars/peer-12.png").
  QString asset(const QString &relativePath) const;

  // How chat writes are answered, and the send attempts and appeals they left.
  ChatWriteControl chatWrites;
  // The pictures the workstation sent, by the stored message's row id (as text) and its
  // server message id: the media endpoint serves them as the backend serves an upload.
  QHash<QString, QByteArray> uploadedMedia;

 private:
  void _buildOperators();
  void _buildAccounts();
  DemoConversation _makeConversation(const DemoAccount &account, int index) const;
  qint64 _conversationUnread(int accountIndex, int conversationIndex) const;

  DemoOptions _options;
  QList<DemoOperator> _operators;
  QList<DemoAccount> _accounts;
  QHash<qint64, int> _accountIndexById;
  QHash<qint64, QList<DemoConversation>> _conversations;  // by account id
  QHash<QString, QPair<qint64, int>> _conversationIndex;  // id -> (account id, position)
  QHash<QString, QList<DemoMessage>> _messages;           // by conversation id
  QList<DemoConversation> _noConversations;
  QList<DemoMessage> _noMessages;
  qint64 _nextRowId = 0;
  qint64 _nextMessageSerial = 0;
  qint64 _lastMessageId = 0;
};

}  // namespace devbackend
