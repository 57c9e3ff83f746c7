#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/json/json.h"
#include "core/models/app_connectivity.h"
#include "core/models/cs_chat_send_exception.h"
#include "core/models/dm_permission.h"
#include "core/models/user_profile_deactivated_exception.h"
#include "core/services/http_client.h"
#include "core/services/http_path.h"
#include "core/utils/app_exception.h"

class AuthTokenSource;
class DeviceFingerprintSource;
class InMemoryAuthTokenSource;
class WindowRuntime;

// One field of a multipart/form-data body: a text field (`data`) or a file read
// from `filePath` and sent under `fileName`.
struct ApiMultipartField {
  QString name;
  QByteArray data;
  QString filePath;
  QString fileName;
  QByteArray contentType;  // empty: guessed from the file name
};

// One request below the REST base, as the endpoint methods describe it.
struct ApiRequest {
  QByteArray method = "GET";
  QString path;                                  // begins with "/"; id segments encoded (http_path)
  QList<QPair<QString, QString>> query;          // in this order; values percent-encoded on the wire
  std::optional<json::value> json;               // JSON body
  QList<ApiMultipartField> multipart;            // multipart/form-data body when not empty
  QList<QPair<QByteArray, QByteArray>> headers;  // extra headers
  bool media = false;                            // media time limits (120 s transfer phases)
  // Reads the reply body in place of the standard decode (HttpRequest::readBody).
  using BodyReader = std::function<json::value(const QByteArray &bytes, const QByteArray &contentType)>;
  BodyReader readBody;

  void addQuery(const char *key, const QString &value) { query.append({QString::fromLatin1(key), value}); }
  // A query parameter trimmed; left out when absent or blank.
  void addTrimmedQuery(const char *key, const std::optional<QString> &value) {
    if (!value) return;
    if (const QString t = value->trimmed(); !t.isEmpty()) addQuery(key, t);
  }
};

// A failure whose message is already the endpoint method's final text: the
// guards of the endpoint methods pass it on unchanged.
class ApiFinalFailure : public AppException {
 public:
  using AppException::AppException;
};

// The backend has no record of a send attempt (404): no send under that client id reached it.
class SendAttemptNotFound : public ApiFinalFailure {
 public:
  using ApiFinalFailure::ApiFinalFailure;
};

// The backend refused a write itself (a 4xx status other than 401, 408 and 429, which name the
// session, the time or the pace, not the write): sent again it is refused again.
class RefusedWrite : public ApiFinalFailure {
 public:
  using ApiFinalFailure::ApiFinalFailure;
};

// The named extras of a chat text send.
struct CSChatSendOptions {
  std::optional<QString> clientMessageId;
  bool manualRetry = false;  // a manual resend of a failed message
  std::optional<QString> originalClientMessageId;
};

// A contact-card save refused because another operator saved a newer card;
// carries that card (its response body). Message "已被其他客服更新".
class ConversationContactCardConflictException : public AppException {
 public:
  explicit ConversationContactCardConflictException(json::object latest)
      : AppException(QStringLiteral("已被其他客服更新")), _latest(std::move(latest)) {}
  const json::object &latest() const { return _latest; }

 private:
  json::object _latest;
};

// The window's client of the backend REST API: attaches the operator's bearer
// token, reports every outcome to the window's connectivity stream (only
// changes of its own last state), maps failures to ready-to-show texts and
// offers the reply rules the endpoint methods share. One instance per window:
// runtime.service<ApiService>().
//
// The endpoint methods are grouped by family below, each family in its own
// source file (api_service_<family>.cpp). Every method fails with an
// AppException whose message is ready to show. A family's methods follow the
// same shape:
//
//   QCoro::Task<json::object> ApiService::someEndpoint(QString id) {
//     const QString action = QStringLiteral("某操作失败");
//     try {
//       ApiRequest r;
//       r.method = "POST";
//       r.path = http_path::join({"things",
//       http_path::pathSegment(id.trimmed()), "do"}); r.json =
//       json::object{{"key", "value"}}; HttpResponse reply = co_await
//       send(std::move(r)); co_return ensureResponseMap(reply.body, action);
//     } catch (...) {
//       throw standardFailure(std::current_exception(), action);
//     }
//   }
class ApiService : public QObject {
  Q_OBJECT
 public:
  explicit ApiService(WindowRuntime &runtime);
  ~ApiService() override;

  // ===================================================================================
  // Core: configuration, token, sending
  // ===================================================================================

  // origin + "/api/" + version, as the window's AppConfig holds it now.
  QString restBase() const;
  // Time limits (tests shorten them; the window clock times them either way).
  void setTimeouts(const HttpTimeouts &standard, const HttpTimeouts &media);
  const HttpTimeouts &standardTimeouts() const { return _standardTimeouts; }
  // Reply size limits (tests lower them).
  void setReplyLimits(const HttpReplyLimits &limits) { _replyLimits = limits; }

  // Token: read once from the window's token store before the first request
  // (concurrent callers share one read); saveToken/clearToken settle it without
  // a read.
  QCoro::Task<void> ensureTokenLoaded();
  QCoro::Task<void> saveToken(QString token);
  QCoro::Task<void> clearToken();
  const std::optional<QString> &token() const { return _token; }
  bool tokenLoaded() const { return _tokenLoaded; }

  // Sends one request through the hooks: waits for the token, attaches the
  // headers, reports the outcome to the connectivity stream. Throws HttpFailure
  // (time-outs with their ready-to-show transport messages); a failure building
  // the request (an unreadable file) is an AppException.
  QCoro::Task<HttpResponse> send(ApiRequest request);

  // Sends `request`; when its failure, mapped by the standard mapping with
  // `action`, looks like a proxy failure, sends it once more with `x-proxy:
  // __direct__`. The result tells whether the reply is the retry's (then a map
  // reply, the method's result). Failures of the retry path are
  // ApiFinalFailure.
  struct DirectRetryResult {
    HttpResponse response;
    bool retried = false;
  };
  QCoro::Task<DirectRetryResult> sendWithDirectRetry(ApiRequest request, QString action);

  // ===================================================================================
  // Core: reply rules and failure texts (shared by every family)
  // ===================================================================================

  // `code` is "200", 200 or "success".
  static bool isBroadSuccessCode(const json::object &reply);
  // `code` is "success".
  static bool isStrictSuccessCode(const json::object &reply);
  // `message`, or `error` when `message` is absent or null, in text form (an
  // empty `message` does not fall back); none when both are absent or null.
  static std::optional<QString> backendErrorText(const json::object &reply);
  // The text form of a JSON value: texts as they are, numbers and booleans
  // plainly, null as "null", containers as JSON.
  static QString textForm(const json::value &v);

  // A 2xx map reply that still refuses: a non-empty `error`, or a `code` that
  // is a number or numeric text of 400 or more. Gives the refusal's text (the
  // backend error text, else `error`, else empty) or none when the reply does
  // not refuse.
  static std::optional<QString> bodyRefusal(const json::object &reply);
  // The rule of the profile and account writes: a reply that is no map, a broad success
  // code or status 200 is done, unless the map still refuses (bodyRefusal); otherwise
  // throws the backend error text or `fallback`.
  static void checkWriteReply(const HttpResponse &reply, const QString &fallback);

  // The standard failure mapping of an HTTP failure.
  static QString resolveHttpFailureMessage(const HttpFailure &failure, const QString &action);
  // The reply body as a map; fails with the text of a non-null `error`, or with
  // action + ": 响应格式无效" for any other body.
  static json::object ensureResponseMap(const json::value &body, const QString &action);
  // The same, taking the body over (a large list is moved, not copied).
  static json::object ensureResponseMap(json::value &&body, const QString &action);
  // The text form of a caught failure: "Exception: <message>" for an
  // AppException, the client's description for an HTTP failure.
  static QString failureText(const std::exception &e);

  // The guard of the endpoint methods: an ApiFinalFailure unchanged; an HTTP
  // failure by the standard mapping; anything else as action + ": " + its
  // failure text.
  static AppException standardFailure(std::exception_ptr failure, const QString &action);
  // A notice write's failure: a RefusedWrite when the backend refused the write itself, else
  // the standard failure.
  [[noreturn]] static void throwWriteFailure(std::exception_ptr failure, const QString &action);
  // The inline guard of the operator-profile and account writes: an HTTP
  // failure with a map reply gives its backend error text (or `fallback`),
  // without one `networkText` +
  // ": " + the transport message; anything else fallback + ": " + its failure
  // text.
  static AppException inlineFailure(std::exception_ptr failure, const QString &fallback, const QString &networkText);

  QString networkConnectionFailedMessage() const;

  static QList<QPair<QByteArray, QByteArray>> directProxyOverrideHeaders();
  static bool looksLikeProxyFailureMessage(const QString &text);

  // A map as one JSON text without blanks, in the map's key order.
  static QString mapToJsonString(const json::object &map);
  // Escapes a text for a JSON string: \\ \" \n \r \t \b \f, and every other
  // control character below U+0020 as \u00XX.
  static QString escapeString(const QString &text);

  // "true", "1", "yes", "y" (any case, trimmed) or a boolean true.
  static bool parseBool(const json::value *v);
  // A boolean; a number whose integer part is not 0; "1", "true", "yes", "on".
  static bool toBoolValue(const json::value *v);
  // A map unchanged; anything else an empty map.
  static json::object asStringDynamicMap(const json::value &v);
  // The member `key` of `map` when it is a map; else an empty map.
  static json::object memberMap(const json::object &map, const char *key);
  // The reply's body, moved out, when it is a map; else an empty map.
  static json::object replyMap(HttpResponse &reply);
  // The file name an upload sends for a local path: what follows its last slash or
  // backslash (the whole path when it has neither).
  static QString fileNameOfPath(const QString &path);
  // The first element that is not blank, trimmed; "" when none.
  static QString firstNonEmptyString(const QList<std::optional<QString>> &values);

  // Connectivity rules (exposed for tests).
  static bool shouldReportAuthInvalid(const HttpFailure &failure);
  static bool shouldSuppressGlobalDegradedSignal(const HttpFailure &failure);
  static QString extractBackendErrorMessage(const HttpFailure &failure);
  // True when a failure leaves it open whether the backend acted on the
  // request: the request was sent and no reply came in time (a send must then
  // not be repeated).
  static bool isUnconfirmedResult(const HttpFailure &failure);

  // ===================================================================================
  // Operator: sign-in, sign-out, profile, password, avatar, preferences
  // (api_service_operator.cpp)
  // ===================================================================================

  QCoro::Task<json::object> csWorkstationLogin(QString username, QString password, QString captchaToken);
  // Never fails; the token is cleared in every case. True when the backend
  // confirmed.
  QCoro::Task<bool> logout();
  QCoro::Task<json::object> getCurrentCSProfile();
  QCoro::Task<void> updateProfile(std::optional<QString> nickname, std::optional<QString> email,
                                  std::optional<QString> phone);
  QCoro::Task<void> updatePassword(QString currentPassword, QString newPassword);
  QCoro::Task<json::object> uploadAvatar(QString filePath);
  struct CSSettingsUpdate {
    std::optional<QString> language;
    std::optional<QString> theme;
    std::optional<bool> notificationSound;
    std::optional<bool> autoTranslate;
    std::optional<QString> defaultReplyLanguage;
    std::optional<int> messagePageSize;
  };
  QCoro::Task<void> updateSettings(CSSettingsUpdate settings);
  static constexpr int kLogoutLimitMs = 5'000;

  // ===================================================================================
  // Accounts, statistics, runtime configuration, AI translation
  // (api_service_accounts.cpp)
  // ===================================================================================

  static constexpr int kAccountPageSize = 1000;
  static constexpr int kAccountPageLimit = 200;
  // Every page of the operator's account list, items as received, de-duplicated
  // by id.
  QCoro::Task<json::array> getAccounts();
  QCoro::Task<void> updateAccountPin(QString accountId, bool pinned);
  QCoro::Task<void> updateAccountOrder(QStringList accountIds);
  QCoro::Task<void> updateAccountProfiles(QList<qint64> accountIds);
  QCoro::Task<json::object> batchUpdateTikTokAccountProfile(QString accountId, json::array updates);
  QCoro::Task<json::object> uploadTikTokAccountAvatar(QString accountId, QString filePath);
  QCoro::Task<json::object> getCSStatisticsOverview(int rangeDays);
  QCoro::Task<json::object> getCSWorkstationRuntimeConfig();
  QCoro::Task<QString> generateAITranslation(QString sourceLanguageLabel, QString text, QString targetLanguageLabel);
  static QString aiTranslationPrompt(const QString &sourceLabel, const QString &text, const QString &targetLabel);
  static QString sanitizeAITranslation(const QString &content);

  // Applies one page of the account list to `collected` (moving the items,
  // never copying them). Gives true when the list is complete after this page.
  struct AccountPageState {
    json::array collected;
    QSet<QString> seenIds;
  };
  static bool applyAccountPage(AccountPageState &state, json::object &reply, int page);

  // ===================================================================================
  // Shared by the message-side families below
  // ===================================================================================

  // Integer reading: a whole number unchanged, another number cut to its whole part, a
  // text trimmed and parsed as a decimal integer; 0 when absent or unreadable.
  static qint64 lenientInt(const json::value *v);
  // One request with one direct-route retry after a proxy-like failure; the result is the
  // reply map. Failure texts: prefix + ": 响应格式无效" (wrapped) for another body,
  // the standard mapping with `prefix`, or that mapping + " | 直连重试失败: " + the retry's.
  QCoro::Task<json::object> sendMapWithDirectRetry(ApiRequest request, QString prefix);

  // ===================================================================================
  // Message history (api_service_history.cpp)
  // ===================================================================================

  QCoro::Task<json::object> getCSChatMessages(std::optional<QString> accountId, QString conversationId,
                                              bool allowRemoteFallback = false,
                                              std::optional<qint64> beforeCreateTime = {},
                                              std::optional<qint64> beforeRowId = {},
                                              std::optional<qint64> beforeOfficialMs = {});
  QCoro::Task<json::object> getCSChatAccountRecentMessages(QString accountId, int limit);
  QCoro::Task<json::object> getTikTokUserMessages(QString accountId, qint64 cursor);
  QCoro::Task<QList<json::object>> getTikTokInteractionsByAccount(QString accountId, int limit);
  QCoro::Task<json::object> getTikTokConversationRequestMessages(QString accountId, QString conversationShortId);
  QCoro::Task<json::object> getAccountConversationMessages(QString accountId, QString conversationId,
                                                           QString conversationShortId);
  QCoro::Task<json::object> getTikTokConversationMessages(QString accountId, QString conversationId,
                                                          QString conversationShortId);
  // The normalised profile, or none. Raises UserProfileDeactivatedException unchanged.
  QCoro::Task<std::optional<json::object>> getCollectUserProfileByUid(QString accountId, QString tiktokUid);

  static json::object parseCSChatMessageResponse(const json::value &body);
  static json::object parseCSChatAccountRecentResponse(const json::value &body);
  static QList<json::object> findInteractionList(const json::object &reply);
  static std::optional<json::object> readCollectUserProfile(const json::value &body, const QString &requestedUid);
  static json::object normalizeCollectSearchUserInfo(const json::object &record);
  static QString extractUrlFromImageField(const json::value *v);

  // ===================================================================================
  // Conversations and groups (api_service_conversations.cpp)
  // ===================================================================================

  struct CSConversationListQuery {
    std::optional<QString> search;
    std::optional<QString> groupFilterType;  // "all", "system", "custom"
    std::optional<QString> systemGroupKey;
    std::optional<QString> customGroupId;
  };
  QCoro::Task<json::object> getCSChatConversations(QString accountId, int page, int pageSize,
                                                   CSConversationListQuery filter = {});
  QCoro::Task<void> markCSConversationRead(QString conversationId, QString accountId);
  QCoro::Task<json::object> getCSConversationGroups(std::optional<QString> accountId);
  // The created group's record (a ConversationGroup in JSON form).
  QCoro::Task<json::object> createCSConversationGroup(QString color, QString name);
  QCoro::Task<void> updateCSConversationGroup(QString groupId, std::optional<QString> name,
                                              std::optional<QString> color, std::optional<bool> isCollapsed);
  QCoro::Task<void> deleteCSConversationGroup(QString groupId);
  QCoro::Task<void> reorderCSConversationGroups(json::array groups);
  QCoro::Task<void> assignCSConversationGroupMembers(QString groupId, json::array members);
  QCoro::Task<void> removeCSConversationGroupMember(QString accountId, QString conversationId, QString groupId);
  struct CSEnsureConversationRequest {
    QString accountId;
    QString toUserId;
    std::optional<QString> avatar;
    std::optional<QString> entrySource;
    std::optional<QString> nickname;
    std::optional<QString> secUid;
    std::optional<QString> uniqueId;
  };
  // Raises DMPermissionBlockedException on a 409 carrying `dm_permission`.
  QCoro::Task<json::object> ensureCSConversation(CSEnsureConversationRequest request);
  QCoro::Task<json::object> approveConversationRequest(QString accountId, QString conversationId, QString secUid,
                                                       QString userId);
  QCoro::Task<json::object> deleteConversationRequest(QString accountId, QString conversationId,
                                                      QString conversationShortId);

  // ===================================================================================
  // Relationships, search, DM permission (api_service_relationships.cpp)
  // ===================================================================================

  QCoro::Task<json::object> getCSAccountRelationshipMembers(QString accountId, int page, int pageSize, QString search,
                                                            QString tab);
  QCoro::Task<json::object> getCSAccountRelationshipSummary(QString accountId);
  QCoro::Task<json::object> markCSVisitorsRead(QString accountId);
  struct CSConversationSearchResult {
    QList<json::object> candidates;  // search candidates with a non-blank uid, in order
    bool hasMore = false;
    qint64 nextOffset = 0;
  };
  QCoro::Task<CSConversationSearchResult> searchCSConversationCandidates(QString accountId, QString keyword,
                                                                         int offset);
  static CSConversationSearchResult readSearchReply(const json::value &body);
  struct CSConversationCandidateFollowResult {
    bool alreadyFollowing = false;
    json::object followerRelation;
  };
  // `candidate` is a search candidate as the search gave it.
  QCoro::Task<CSConversationCandidateFollowResult> followCSConversationCandidate(QString accountId,
                                                                                 json::object candidate);
  // The reply's `data` (possibly empty); failures pass through unmapped.
  QCoro::Task<json::object> checkCSRecipientDMPermission(QString accountId, QString toUserId);

  // ===================================================================================
  // Shared videos and comments of the player window (api_service_shared_video.cpp)
  // ===================================================================================

  struct CSCommentPage {
    QList<json::object> comments;
    bool hasMore = false;
    qint64 nextOffset = 0;
    qint64 total = 0;
  };
  static CSCommentPage parseCSCommentPage(const json::object &data);
  // Time limits of the player window's one-off requests (tests shorten them).
  void setPlayerTimeouts(int connectMs, int videoReceiveMs, int commentReceiveMs);
  QCoro::Task<json::object> getCSSharedVideo(QString accountId, QString token, QString videoId);
  QCoro::Task<CSCommentPage> getCSVideoComments(QString accountId, qint64 offset, QString token, QString videoId);
  QCoro::Task<CSCommentPage> getCSVideoCommentReplies(QString accountId, QString commentId, QString token,
                                                      QString videoId);
  QCoro::Task<std::optional<json::object>> publishCSVideoComment(QString accountId, QString replyId, QString text,
                                                                 QString token, QString videoId);
  QCoro::Task<json::object> deleteCSVideoComment(QString accountId, QString commentId, QString token, QString videoId);
  QCoro::Task<json::object> setCSVideoCommentLiked(QString accountId, QString commentId, bool liked, QString token,
                                                   QString videoId);

  // ===================================================================================
  // Chat send and message actions (api_service_chat_send.cpp)
  // ===================================================================================

  using CSChatSendOptions = ::CSChatSendOptions;
  QCoro::Task<json::object> sendCSChatMessage(QString accountId, QString message, QString conversationId,
                                              QString conversationShortId, int conversationType,
                                              std::optional<QString> replyToMessageId, CSChatSendOptions options = {});
  QCoro::Task<json::object> getSendAttemptStatus(QString accountId, QString clientMessageId);
  QCoro::Task<json::object> sendCSChatMedia(QString accountId, QString clientMessageId, QString conversationId,
                                            QString type, std::optional<QString> dataBase64 = {},
                                            std::optional<qint64> durationMs = {}, std::optional<QString> url = {});
  QCoro::Task<json::object> appealCSChatMessage(QString accountId, QString clientMessageId, QString conversationId,
                                                QString decisionDetail, QString decisionRuleId, QString message,
                                                int statusCode, std::optional<QString> serverMessageId = {});
  QCoro::Task<json::object> reactToCSChatMessage(QString accountId, bool add, QString conversationId,
                                                 QString messageId);
  QCoro::Task<json::object> recallCSChatMessage(QString accountId, QString conversationId, QString messageId);
  QCoro::Task<json::object> deleteCSChatMessage(QString accountId, QString conversationId, QString messageId);
  QCoro::Task<json::object> deleteCSChatConversation(QString accountId, QString conversationId);
  QCoro::Task<json::object> getCSChatReportContext(QString accountId, QString conversationId);
  // The CSChatSendException of a failed chat write (never throws it).
  static CSChatSendException csChatSendExceptionFromHttpFailure(const HttpFailure &failure, const QString &action);
  // The account id as a whole number of at least 1; AppException("account_id 无效") otherwise.
  static qint64 parseChatAccountId(const QString &accountId);

  // ===================================================================================
  // Notifications (api_service_notifications.cpp)
  // ===================================================================================

  static json::object normalizeTikTokNotificationPage(json::value body);
  QCoro::Task<json::object> getCSTikTokNotificationPage(std::optional<QString> accountId,
                                                        std::optional<QString> notificationType = {});
  QCoro::Task<json::object> syncCSTikTokNotifications(QString accountId, bool force);
  QCoro::Task<json::object> markCSTikTokNotificationRead(QString notificationId, QString accountId);
  QCoro::Task<json::object> markAllCSTikTokNotificationsRead(std::optional<QString> accountId);
  QCoro::Task<json::object> deleteCSTikTokNotification(QString notificationId, QString accountId);
  QCoro::Task<json::object> getCSWorkstationNotifications();
  QCoro::Task<void> markCSWorkstationNotificationRead(QString notificationId);
  QCoro::Task<void> markAllCSWorkstationNotificationsRead();
  QCoro::Task<void> deleteCSWorkstationNotification(QString notificationId);
  QCoro::Task<json::object> getNotificationFeed(QString category, std::optional<QString> cursor = {});

  // ===================================================================================
  // Quick replies, AI auto-reply review, contact cards (api_service_quick_replies.cpp)
  // ===================================================================================

  QCoro::Task<json::object> getCSQuickReplies();
  QCoro::Task<json::object> createCSQuickReply(QString category, QString content, bool isActive, QString language,
                                               int sortOrder, QString title);
  struct CSQuickReplyUpdate {
    std::optional<QString> category;
    std::optional<QString> content;
    std::optional<bool> isActive;
    std::optional<QString> language;
    std::optional<int> sortOrder;
    std::optional<QString> title;
  };
  QCoro::Task<json::object> updateCSQuickReply(qint64 id, CSQuickReplyUpdate update);
  QCoro::Task<void> deleteCSQuickReply(qint64 id);
  // Never fails; ids below 1 send nothing.
  QCoro::Task<void> markCSQuickReplyUsed(qint64 id);
  QCoro::Task<qint64> batchUpdateCSQuickReplyStatus(QList<qint64> ids, bool isActive);
  QCoro::Task<json::object> getCSAIAutoReplyRuntimeSummary(std::optional<QString> accountId);
  QCoro::Task<json::object> getCSAIAutoReplyPendingRuns(std::optional<QString> accountId, int pageSize,
                                                        std::optional<QString> conversationId = {});
  QCoro::Task<void> approveCSAIAutoReplyRun(QString finalText, QString reviewNote, qint64 runId);
  QCoro::Task<void> rejectCSAIAutoReplyRun(QString reviewNote, qint64 runId);
  // The card response body (a ConversationContactCardResponse in JSON form).
  QCoro::Task<json::object> getConversationContactCard(QString accountId, QString conversationId);
  // `draft` is the draft's JSON form, merged into the body. Raises
  // ConversationContactCardConflictException on a 409 carrying `latest`.
  QCoro::Task<json::object> saveConversationContactCard(QString accountId, QString conversationId, json::object draft,
                                                        qint64 version);

  // ===================================================================================
  // DM lines (api_service_dm_lines.cpp)
  // ===================================================================================

  QCoro::Task<QList<json::object>> getZazIzoVIConnectableAccounts();
  QCoro::Task<json::object> connectZazIzoVIAccount(QString accountId, bool force);
  QCoro::Task<json::object> refreshZazIzoVIAuth(QString accountId, bool manual, QString reason);
  QCoro::Task<void> markZazIzoVIRefreshNeeded(QString accountId, QString reason);

 signals:
  // Emitted when a token read settles (successfully or not).
  void tokenLoadSettled();

 private:
  QCoro::Task<void> loadToken();
  AuthTokenSource &tokenSource();
  DeviceFingerprintSource &fingerprintSource();
  void reportConnectivity(const QString &message, AppConnectivityState state, std::optional<int> statusCode = {});
  // Hands the origin and the current token to the window's picture loading.
  void publishMediaCredentials();
  HttpFailure applyFailureHook(const HttpFailure &failure);
  HttpRequest buildRequest(const ApiRequest &request) const;
  // The player window's one-off request (api_service_shared_video.cpp).
  QCoro::Task<json::object> csPlayerRequest(QString accountId, QByteArray method, QString path, QString token,
                                            std::optional<json::object> body = {},
                                            QList<QPair<QString, QString>> query = {});

  WindowRuntime &_runtime;
  std::unique_ptr<HttpClient> _http;
  HttpTimeouts _standardTimeouts = HttpTimeouts::standard();
  HttpTimeouts _mediaTimeouts = HttpTimeouts::media();
  HttpReplyLimits _replyLimits;
  int _playerConnectMs = 8'000;
  int _playerVideoReceiveMs = 12'000;
  int _playerCommentReceiveMs = 15'000;

  std::optional<QString> _token;
  // The Authorization header's value for `_authorizationFor` (the token it was made of): made
  // again only when the token changes, not for every request.
  mutable QString _authorizationFor;
  mutable QByteArray _authorization;
  bool _tokenLoaded = false;
  bool _tokenLoadFailed = false;
  bool _tokenLoading = false;
  quint64 _tokenRevision = 0;  // bumped by saveToken/clearToken; a read that
                               // started before is dropped
  std::unique_ptr<InMemoryAuthTokenSource> _memoryTokens;
  std::unique_ptr<DeviceFingerprintSource> _memoryFingerprint;

  std::optional<AppConnectivityState> _lastApiConnectivityState;
};
