#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <boost/json.hpp>
#include <optional>

// The backend's assistant drafts replies to incoming text messages. Each draft is a *run*
// that the backend moves through a status (queued, generating, pending_review, approved,
// waiting_send, sending, sent, rejected, failed, skipped); in "review" mode a person decides
// on runs that wait for review, in "auto" mode the backend sends them itself.
//
// These records are read by tolerant readers that never fail: texts trimmed (a blank text
// reads as its default), integers from numbers or texts, flags from booleans, numbers or
// "1"/"true"/"yes"/"on". Times with a zone are held in UTC, times without one as local
// time, and are never converted between the two; a missing or unreadable time is the epoch.
// The rules below (which copy of a run wins, how lists are merged and ranked) are pure
// functions over these values.

// One record holds bounded texts: a text longer than kMaxTextUnits UTF-16 units is cut
// there, an id or a label at kMaxLabelUnits, at most kMaxKnowledgeHits titles are kept. A run
// whose suggestion or final text was cut cannot be decided on here (what would be approved is
// not the whole text): canCurrentActorReview is false and textCut says why.
struct AIRunRecord {
  static constexpr qsizetype kMaxTextUnits = 20'000;
  static constexpr qsizetype kMaxLabelUnits = 256;
  static constexpr qsizetype kMaxKnowledgeHits = 50;

  qint64 id = 0;
  qint64 tiktokAccountId = 0;
  QString conversationId;
  QString status = QStringLiteral("queued");
  QString suggestionText;  // as the assistant wrote it
  QString finalText;       // what was sent, or is to be sent
  QString reviewNote;
  QString sendError;
  bool canCurrentActorReview = false;
  qint64 humanizedDelaySeconds = 0;
  QDateTime updatedAt;  // the epoch when missing
  std::optional<QDateTime> plannedSendAt;
  QString participantLabel;  // nickname, username, user id or short id of the peer, else the conversation id
  QString latestCustomerMessage;
  QStringList knowledgeHitTitles;
  bool textCut = false;  // the suggestion or the final text was longer than kMaxTextUnits

  // nullopt for an empty object (or anything that is not an object).
  static std::optional<AIRunRecord> fromJson(const boost::json::value *v);
  boost::json::object toJson() const;

  bool isPendingReview() const { return status == u"pending_review"; }
  bool isSent() const { return status == u"sent"; }
  bool isFailed() const { return status == u"failed"; }
  bool isRejected() const { return status == u"rejected"; }
  bool isSending() const { return status == u"sending"; }
  bool isWaitingSend() const { return status == u"waiting_send"; }
  // Waits for review and this operator may decide on it.
  bool isReviewActionable() const { return isPendingReview() && canCurrentActorReview; }

  bool operator==(const AIRunRecord &) const = default;
};

// The assistant's state on one account.
struct AIAccountSummary {
  bool enabled = false;
  QString replyMode = QStringLiteral("review");  // "auto" sends without review
  qint64 pendingReviewCount = 0;
  qint64 triggered24h = 0;
  qint64 sent24h = 0;

  static AIAccountSummary fromJson(const boost::json::value *v);
  bool isAutoMode() const { return replyMode == u"auto"; }
  bool operator==(const AIAccountSummary &) const = default;
};

// The operator-wide figures of the runtime summary plus the selected account's summary.
struct AIRuntimeOverview {
  qint64 visibleAccountCount = 0;
  qint64 reviewableAccountCount = 0;
  qint64 enabledAccountCount = 0;
  qint64 failed24h = 0;
  AIAccountSummary currentAccount;

  // The runtime-summary reply's data: counts from `overview`, the account from `current_account`.
  static AIRuntimeOverview fromJson(const boost::json::value *v);
  AIRuntimeOverview withAccount(const AIAccountSummary &account) const {
    AIRuntimeOverview o = *this;
    o.currentAccount = account;
    return o;
  }
  bool operator==(const AIRuntimeOverview &) const = default;
};

namespace ai_runs {

inline constexpr int kRecentLimit = 12;
inline constexpr int kAccountPendingPageSize = 20;
inline constexpr int kConversationPendingPageSize = 10;

// The status's place in a run's life: queued 10, generating 20, pending_review 30, approved
// 40, waiting_send 50, sending 60, sent 70, rejected 80, failed 90, skipped 100, else 0.
int statusRank(const QString &status);
// How much a copy tells: 3 for a final text, 3 for a send error, 2 for a review note, 1 for
// a latest customer message (each non-blank).
int detailScore(const AIRunRecord &run);
// Of two copies of one run: the later `updatedAt`; then the later status; then the incoming
// copy unless it tells less.
const AIRunRecord &pickNewer(const AIRunRecord &kept, const AIRunRecord &incoming);

// One run per id, at the place of its first copy, holding the winner of all its copies.
QList<AIRunRecord> dedupe(const QList<AIRunRecord> &runs);
// Deduplicated, newest first, at most kRecentLimit.
QList<AIRunRecord> mergeRecent(const QList<AIRunRecord> &runs);
// The runs of the open conversation first, then newest first.
QList<AIRunRecord> prioritize(const QList<AIRunRecord> &runs, const QString &openConversationId);
// Pending then recent, deduplicated, ordered: open conversation first, pending_review first,
// newest first.
QList<AIRunRecord> focusCandidates(const QList<AIRunRecord> &pending, const QList<AIRunRecord> &recent,
                                   const QString &openConversationId);
// The candidate with `focusedId`, else the first candidate, else none.
std::optional<AIRunRecord> focused(const QList<AIRunRecord> &candidates, std::optional<qint64> focusedId);

// A list of run objects; anything else is empty; elements that are no run are skipped.
QList<AIRunRecord> parseList(const boost::json::value *v);

// "yyyy-MM-dd HH:mm:ss" in the time's own zone; "-" at or before the epoch.
QString formatTime(const QDateTime &t);

// What a run's one-line preview shows, by priority: its send error; for waiting_send with a
// planned time, that time (and the delay); the latest customer message; the suggestion; the
// conversation id. The screen words it.
struct Preview {
  enum Kind { SendError, Scheduled, CustomerMessage, Suggestion, ConversationId };
  Kind kind = ConversationId;
  QString text;          // the shown text, or the formatted planned time for Scheduled
  qint64 delaySeconds = 0;  // Scheduled: the humanised delay, 0 when not to be said
  bool operator==(const Preview &) const = default;
};
Preview preview(const AIRunRecord &run);
// The planned send time for waiting_send with one, else nullopt (the screen then shows `updatedAt`).
std::optional<QDateTime> plannedTimeShown(const AIRunRecord &run);

// "3/5" when fewer of the visible accounts are reviewable, else the reviewable count.
QString reviewableCountText(qint64 reviewable, qint64 visible);

// The knowledge-hit chips a width shows: the first 3 (compact) or 5 titles, and how many
// more there are (0 when none).
struct HitChips {
  QStringList shown;
  int more = 0;
  bool operator==(const HitChips &) const = default;
};
HitChips hitChips(const QStringList &titles, bool compact);
inline constexpr double kCompactWidth = 380.0;
inline bool isCompact(double width) { return width < kCompactWidth; }

// A failure's text without the prefix "Exception:" a generic failure carries.
QString stripExceptionPrefix(const QString &text);

}  // namespace ai_runs
