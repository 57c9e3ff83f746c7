#pragma once

#include <QList>
#include <QString>

#include "core/models/cs_conversation_search_candidate.h"

// Pure rules of the add-conversation search panel: the keyword rule and its hint, the
// merging of result pages, localised area names, busy keys and the texts of the result
// card and its follow button.
namespace conversation_search {

// Trimmed, with any run of leading "@" signs and the blanks after them dropped.
QString normalizeKeyword(const QString &text);
// Made only of the ASCII digits 0 to 9 (and not empty).
bool isDigitsOnly(const QString &keyword);
// Not empty; at least 5 code points when digits only (a UID), at least 2 otherwise.
bool canSearchKeyword(const QString &keyword);
// The hint line for a normalised keyword.
QString searchHintText(const QString &keyword);

// `existing` then `incoming`, keeping the first candidate of each trimmed uid and dropping
// those whose trimmed uid is empty.
QList<CSConversationSearchCandidate> mergeCandidatesByUid(const QList<CSConversationSearchCandidate> &existing,
                                                          const QList<CSConversationSearchCandidate> &incoming);
// The offset of the next page: the page's own when at least 1, else the number shown.
qint64 nextOffsetAfter(qint64 pageNextOffset, qsizetype shownCount);

// The area name shown for an account: "" for an empty name; the name itself in Chinese;
// in English the country of the code (case-insensitive) or of the Chinese name when one of
// the table's, else the name.
QString localizedAreaName(const QString &areaName, const QString &areaCode);

// "<account id>|<uid trimmed>".
QString busyKey(const QString &accountId, const QString &uid);

// 999 as is; in English 1.5K / 2M, in Chinese 1.2万 (the process's language); one decimal
// below 100 unless whole.
QString formatCompactCount(qint64 n);
// "<handle> · <region> · 粉 <count>" (the region and fans only when present / above 0).
QString candidateMetaLine(const CSConversationSearchCandidate &candidate);

// The follow button's label: "关注中" while following, "已关注" when followed, else "关注".
QString followButtonText(bool followed, bool loading);
// The follow success toast.
QString followToastText(const CSConversationSearchCandidate &candidate, bool alreadyFollowing);

}  // namespace conversation_search
