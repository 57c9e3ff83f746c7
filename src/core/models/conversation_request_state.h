#pragma once

#include <QHashFunctions>
#include <QString>
#include <optional>

#include "core/json/json.h"

// The context of a DM request (a conversation a TikTok user opened with a managed account
// that the account has not accepted yet), read from the conversation's meta. It tells which
// of the two actions, approve and delete, the backend can be asked for.
struct ConversationRequestActionState {
  QString accountId;
  QString conversationId;
  QString conversationShortId;
  QString participantUserId;
  QString participantSecUid;
  QString displayName;
  bool isRequest = true;
  bool isApproved = false;

  bool canDelete() const { return !accountId.isEmpty() && !conversationId.isEmpty() && !conversationShortId.isEmpty(); }
  bool canApprove() const {
    return !accountId.isEmpty() && !conversationId.isEmpty() && !participantUserId.isEmpty() &&
           !participantSecUid.isEmpty();
  }
  bool hasAvailableAction() const { return canApprove() || canDelete(); }

  // The state of a conversation whose meta marks it a request ("is_request") and not
  // approved ("is_approved"), as loose flags; none otherwise or for an empty meta. Each field
  // is the first non-empty trimmed text of its keys; `fallbackAccountId` stands in when the
  // meta names no account, `conversationId` (trimmed) before the meta's own id.
  static std::optional<ConversationRequestActionState> build(const QString &conversationId, const json::object &meta,
                                                             const QString &fallbackAccountId);

  bool operator==(const ConversationRequestActionState &) const = default;
};

size_t qHash(const ConversationRequestActionState &state, size_t seed = 0);
