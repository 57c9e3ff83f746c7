/*
 * Reads the assistant's runs and summaries from JSON into bounded records, writes runs back, and
 * holds the rules for merging, ordering and wording them. Lists enter through parseList, which
 * drops elements that are no run. The merging functions then reduce the copies of a run to one
 * through dedupe and pickNewer before they sort, so a run reported twice takes one place. The
 * sorts are stable, which leaves ties in their incoming order. Nothing here keeps state between
 * calls.
 */
#include "core/models/ai_auto_reply.h"

#include <QHash>
#include <algorithm>

#include "core/json/iso_time.h"
#include "core/json/json.h"

namespace bj = boost::json;

namespace {

// The fallback is one static empty object, so the returned reference stays valid and readers need
// no null check: each lookup in it simply finds nothing.
const bj::object &objectOf(const bj::value *v) {
  static const bj::object empty;
  const bj::object *o = json::asObject(v);
  return o ? *o : empty;
}

QString textOr(const bj::object &o, std::string_view key, const QString &fallback = {}) {
  const QString t = json::text(json::find(o, key));
  return t.isEmpty() ? fallback : t;
}

// A text of at most `limit` UTF-16 units: a long string is converted only as far as it is
// kept (a record of megabytes costs no megabytes here); `cut` tells that it was longer.
QString cappedText(const bj::object &o, std::string_view key, qsizetype limit, bool *cut = nullptr) {
  const bj::value *v = json::find(o, key);
  QString t;
  // A UTF-16 unit takes at most three bytes of UTF-8, so only a string above limit * 3 bytes is
  // sure to be too long. With a limit of 256, up to 768 bytes are converted whole; beyond that at
  // most 1028 bytes are read. Those give at least 342 units, so a character split at the end of
  // the read lies past the cut.
  if (v && v->is_string() && qsizetype(v->get_string().size()) > limit * 3) {
    const bj::string &s = v->get_string();
    // At most three bytes of UTF-8 per unit within the first `limit` units (four for a pair).
    t = QString::fromUtf8(s.data(), qsizetype(std::min<size_t>(s.size(), size_t(limit) * 4 + 4)));
  } else {
    t = json::text(v);
  }
  if (t.size() <= limit) return t;
  // Set to true but never reset, so one flag can gather the result of several reads.
  if (cut) *cut = true;
  qsizetype at = limit;
  // A surrogate pair that straddles the limit is dropped whole, leaving limit - 1 units, as half a
  // pair is not valid text.
  if (t.at(at - 1).isHighSurrogate()) --at;
  return t.left(at);
}

QString cappedTextOr(const bj::object &o, std::string_view key, qsizetype limit, const QString &fallback = {},
                     bool *cut = nullptr) {
  const QString t = cappedText(o, key, limit, cut);
  return t.isEmpty() ? fallback : t;
}

qint64 intOf(const bj::object &o, std::string_view key) { return json::toInt(json::find(o, key)).value_or(0); }

// A time with a zone is held in UTC, one without as local time.
std::optional<QDateTime> timeOf(const bj::value *v) {
  const QString t = json::text(v);
  if (t.isEmpty()) return std::nullopt;
  std::optional<QDateTime> dt = json::parseIsoDateTimeAsReceived(t);
  if (!dt) return std::nullopt;
  if (dt->timeSpec() != Qt::LocalTime) return dt->toUTC();
  return dt;
}

// Stands in for a missing update time, so that such a run sorts behind those dated after 1970 and
// loses to them in pickNewer.
QDateTime epoch() { return QDateTime::fromMSecsSinceEpoch(0, Qt::LocalTime); }

}  // namespace

// ---------------------------------------------------------------------------------------
// Records
// ---------------------------------------------------------------------------------------

std::optional<AIRunRecord> AIRunRecord::fromJson(const bj::value *v) {
  const bj::object &o = objectOf(v);
  if (o.empty()) return std::nullopt;
  AIRunRecord r;
  r.id = intOf(o, "id");
  r.tiktokAccountId = intOf(o, "tiktok_account_id");
  constexpr qsizetype kText = AIRunRecord::kMaxTextUnits, kLabel = AIRunRecord::kMaxLabelUnits;
  r.conversationId = cappedTextOr(o, "conversation_id", kLabel);
  r.status = cappedTextOr(o, "status", kLabel, QStringLiteral("queued"));
  // Starts from the stored flag: a record that was cut and written by toJson now fits the limit,
  // and reading its texts again would not show that they are incomplete.
  bool cut = json::toBool(json::find(o, "text_cut")).value_or(false);
  r.suggestionText = cappedTextOr(o, "suggestion_text", kText, {}, &cut);
  r.finalText = cappedTextOr(o, "final_text", kText, {}, &cut);
  r.reviewNote = cappedTextOr(o, "review_note", kText);
  r.sendError = cappedTextOr(o, "send_error", kText);
  r.textCut = cut;
  // Must come after both texts are read, since those reads may set `cut`.
  r.canCurrentActorReview = !cut && json::toBool(json::find(o, "can_current_actor_review")).value_or(false);
  r.humanizedDelaySeconds = intOf(o, "humanized_delay_seconds");
  r.updatedAt = timeOf(json::find(o, "updated_at")).value_or(epoch());
  r.plannedSendAt = timeOf(json::find(o, "planned_send_at"));
  const bj::object &preview = objectOf(json::find(o, "conversation_preview"));
  // The first key with a non-blank value wins; the conversation id is used only when all four are
  // blank.
  for (std::string_view key : {"participant_nickname", "participant_username", "participant_user_id",
                               "conversation_short_id"}) {
    r.participantLabel = cappedTextOr(preview, key, kLabel);
    if (!r.participantLabel.isEmpty()) break;
  }
  if (r.participantLabel.isEmpty()) r.participantLabel = r.conversationId;
  r.latestCustomerMessage = cappedTextOr(preview, "latest_customer_message", kText);
  if (const bj::array *hits = json::asArray(json::find(o, "knowledge_hits"))) {
    for (const bj::value &hit : *hits) {
      // Counts the titles kept, not the hits seen, so hits without a title do not use up the
      // limit.
      if (r.knowledgeHitTitles.size() >= AIRunRecord::kMaxKnowledgeHits) break;
      const QString title = cappedTextOr(objectOf(&hit), "title", kLabel);
      if (!title.isEmpty()) r.knowledgeHitTitles.append(title);
    }
  }
  return r;
}

// Writes the keys that fromJson reads, so a record can be stored and read again. A key added to
// one of the two belongs in the other as well.
bj::object AIRunRecord::toJson() const {
  // Qt's ISO format ends a UTC time with "Z" and gives a local time no zone, which preserves the
  // distinction that timeOf makes on reading.
  bj::object o{{"id", id},
               {"tiktok_account_id", tiktokAccountId},
               {"conversation_id", json::str(conversationId)},
               {"status", json::str(status)},
               {"suggestion_text", json::str(suggestionText)},
               {"final_text", json::str(finalText)},
               {"review_note", json::str(reviewNote)},
               {"send_error", json::str(sendError)},
               {"can_current_actor_review", canCurrentActorReview},
               {"humanized_delay_seconds", humanizedDelaySeconds},
               {"updated_at", json::str(updatedAt.toString(Qt::ISODateWithMs))}};
  if (plannedSendAt) o["planned_send_at"] = json::str(plannedSendAt->toString(Qt::ISODateWithMs));
  // The label may have come from a username or an id, but is written under the first key fromJson
  // tries, so it reads back unchanged.
  o["conversation_preview"] = bj::object{{"participant_nickname", json::str(participantLabel)},
                                         {"latest_customer_message", json::str(latestCustomerMessage)}};
  bj::array hits;
  for (const QString &t : knowledgeHitTitles) hits.push_back(bj::object{{"title", json::str(t)}});
  o["knowledge_hits"] = std::move(hits);
  if (textCut) o["text_cut"] = true;
  return o;
}

AIAccountSummary AIAccountSummary::fromJson(const bj::value *v) {
  const bj::object &o = objectOf(v);
  AIAccountSummary s;
  // An empty object keeps the defaults of the record: disabled, in review mode, with zero counts.
  if (o.empty()) return s;
  s.enabled = json::toBool(json::find(o, "enabled")).value_or(false);
  s.replyMode = textOr(o, "reply_mode", QStringLiteral("review"));
  s.pendingReviewCount = intOf(o, "pending_review_count");
  s.triggered24h = intOf(o, "triggered_24h");
  s.sent24h = intOf(o, "sent_24h");
  return s;
}

AIRuntimeOverview AIRuntimeOverview::fromJson(const bj::value *v) {
  const bj::object &o = objectOf(v);
  // The counts are nested one level down, while the account summary sits beside them; if either is
  // missing, it reads as its defaults without affecting the other.
  const bj::object &overview = objectOf(json::find(o, "overview"));
  AIRuntimeOverview r;
  r.visibleAccountCount = intOf(overview, "visible_account_count");
  r.reviewableAccountCount = intOf(overview, "reviewable_account_count");
  r.enabledAccountCount = intOf(overview, "enabled_account_count");
  r.failed24h = intOf(overview, "failed_24h");
  r.currentAccount = AIAccountSummary::fromJson(json::find(o, "current_account"));
  return r;
}

// ---------------------------------------------------------------------------------------
// Rules
// ---------------------------------------------------------------------------------------

namespace ai_runs {

int statusRank(const QString &status) {
  static const std::pair<const char16_t *, int> ranks[] = {
      {u"queued", 10},  {u"generating", 20}, {u"pending_review", 30}, {u"approved", 40}, {u"waiting_send", 50},
      {u"sending", 60}, {u"sent", 70},       {u"rejected", 80},       {u"failed", 90},   {u"skipped", 100}};
  for (const auto &[name, rank] : ranks)
    if (status == QStringView(name)) return rank;
  // An unknown status ranks below all the listed ones, so at equal times a copy with a known
  // status wins over it.
  return 0;
}

// Ranges from 0 to 9: a run with a send error and a customer message scores 3 + 1 = 4.
int detailScore(const AIRunRecord &run) {
  int score = 0;
  if (!run.finalText.trimmed().isEmpty()) score += 3;
  if (!run.sendError.trimmed().isEmpty()) score += 3;
  if (!run.reviewNote.trimmed().isEmpty()) score += 2;
  if (!run.latestCustomerMessage.trimmed().isEmpty()) score += 1;
  return score;
}

// Returns a reference to one of its arguments, so both must outlive the result. At equal times,
// "sent" (70) beats "sending" (60) whichever came in; at equal status, an incoming score of 3
// loses to a kept 4, while 4 against 4 takes the incoming copy.
const AIRunRecord &pickNewer(const AIRunRecord &kept, const AIRunRecord &incoming) {
  if (incoming.updatedAt != kept.updatedAt) return incoming.updatedAt > kept.updatedAt ? incoming : kept;
  const int keptRank = statusRank(kept.status), incomingRank = statusRank(incoming.status);
  if (keptRank != incomingRank) return incomingRank > keptRank ? incoming : kept;
  return detailScore(incoming) < detailScore(kept) ? kept : incoming;
}

QList<AIRunRecord> dedupe(const QList<AIRunRecord> &runs) {
  QList<AIRunRecord> out;
  out.reserve(runs.size());
  // Maps a run id to its position in `out`. Positions stay right because runs are only appended or
  // replaced in place.
  QHash<qint64, qsizetype> at;
  for (const AIRunRecord &run : runs) {
    auto it = at.constFind(run.id);
    if (it == at.constEnd()) {
      at.insert(run.id, out.size());
      out.append(run);
    } else {
      AIRunRecord &held = out[*it];
      // Copied before the assignment, because pickNewer may return a reference to `held` itself.
      const AIRunRecord winner = pickNewer(held, run);
      held = winner;
    }
  }
  return out;
}

QList<AIRunRecord> mergeRecent(const QList<AIRunRecord> &runs) {
  // Duplicates go before the list is shortened, otherwise copies of one run would push other runs
  // out: 14 entries with 3 repeated copies give 11 runs, all within the limit of 12.
  QList<AIRunRecord> out = dedupe(runs);
  std::stable_sort(out.begin(), out.end(),
                   [](const AIRunRecord &a, const AIRunRecord &b) { return a.updatedAt > b.updatedAt; });
  if (out.size() > kRecentLimit) out.resize(kRecentLimit);
  return out;
}

// Reorders only: unlike mergeRecent and focusCandidates it neither removes duplicates nor shortens
// the list.
QList<AIRunRecord> prioritize(const QList<AIRunRecord> &runs, const QString &openConversationId) {
  QList<AIRunRecord> out = runs;
  std::stable_sort(out.begin(), out.end(), [&](const AIRunRecord &a, const AIRunRecord &b) {
    const bool aOpen = a.conversationId == openConversationId, bOpen = b.conversationId == openConversationId;
    if (aOpen != bOpen) return aOpen;
    return a.updatedAt > b.updatedAt;
  });
  return out;
}

QList<AIRunRecord> focusCandidates(const QList<AIRunRecord> &pending, const QList<AIRunRecord> &recent,
                                   const QString &openConversationId) {
  // The winning copy's status decides the order below. A run listed as pending whose later copy in
  // `recent` says "sent" is therefore no longer ranked among the pending ones.
  QList<AIRunRecord> out = dedupe(pending + recent);
  std::stable_sort(out.begin(), out.end(), [&](const AIRunRecord &a, const AIRunRecord &b) {
    const bool aOpen = a.conversationId == openConversationId, bOpen = b.conversationId == openConversationId;
    if (aOpen != bOpen) return aOpen;
    if (a.isPendingReview() != b.isPendingReview()) return a.isPendingReview();
    return a.updatedAt > b.updatedAt;
  });
  return out;
}

// An id no longer among the candidates falls back to the first one, so the result is empty only
// when the list is.
std::optional<AIRunRecord> focused(const QList<AIRunRecord> &candidates, std::optional<qint64> focusedId) {
  if (candidates.isEmpty()) return std::nullopt;
  if (focusedId) {
    for (const AIRunRecord &run : candidates)
      if (run.id == *focusedId) return run;
  }
  return candidates.first();
}

QList<AIRunRecord> parseList(const bj::value *v) {
  QList<AIRunRecord> out;
  const bj::array *list = json::asArray(v);
  if (!list) return out;
  out.reserve(qsizetype(list->size()));
  for (const bj::value &element : *list) {
    if (std::optional<AIRunRecord> run = AIRunRecord::fromJson(&element)) out.append(std::move(*run));
  }
  return out;
}

QString formatTime(const QDateTime &t) {
  // The epoch is what fromJson sets for a missing time, so it shows as "-" and not as a date in
  // 1970.
  if (!t.isValid() || t.toMSecsSinceEpoch() <= 0) return QStringLiteral("-");
  return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Texts are tested after trimming, so a blank one falls through to the next choice. So does a
// waiting run without a planned time. The conversation id comes last and is returned even when
// empty.
Preview preview(const AIRunRecord &run) {
  if (const QString e = run.sendError.trimmed(); !e.isEmpty()) return {Preview::SendError, e, 0};
  if (run.isWaitingSend() && run.plannedSendAt) {
    return {Preview::Scheduled, formatTime(*run.plannedSendAt),
            run.humanizedDelaySeconds >= 1 ? run.humanizedDelaySeconds : 0};
  }
  if (const QString m = run.latestCustomerMessage.trimmed(); !m.isEmpty()) return {Preview::CustomerMessage, m, 0};
  if (const QString s = run.suggestionText.trimmed(); !s.isEmpty()) return {Preview::Suggestion, s, 0};
  return {Preview::ConversationId, run.conversationId, 0};
}

std::optional<QDateTime> plannedTimeShown(const AIRunRecord &run) {
  if (run.isWaitingSend() && run.plannedSendAt) return run.plannedSendAt;
  return std::nullopt;
}

QString reviewableCountText(qint64 reviewable, qint64 visible) {
  if (reviewable < visible) return QStringLiteral("%1/%2").arg(reviewable).arg(visible);
  return QString::number(reviewable);
}

HitChips hitChips(const QStringList &titles, bool compact) {
  const int limit = compact ? 3 : 5;
  HitChips chips;
  chips.shown = titles.mid(0, limit);
  // Seven titles give 3 shown and 4 more when compact, or 5 and 2 otherwise. With two titles the
  // difference is negative, and the maximum turns it into 0.
  chips.more = int(std::max<qsizetype>(0, titles.size() - limit));
  return chips;
}

QString stripExceptionPrefix(const QString &text) {
  QString t = text.trimmed();
  // 10 is the length of "Exception:". The match is case-sensitive and removes one prefix only, so
  // "Exception: Exception: x" becomes "Exception: x".
  if (t.startsWith(QLatin1String("Exception:"))) t = t.mid(10).trimmed();
  return t;
}

}  // namespace ai_runs
