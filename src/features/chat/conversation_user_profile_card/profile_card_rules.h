#pragma once

#include <QString>
#include <optional>

#include "core/models/chat_user_profile.h"

// What the conversation user profile card shows, as pure functions of a profile snapshot,
// said in the UI language. Tones name the chip colour families: "error", "success", "warning",
// "info", "neutral".
namespace profile_card {

// "--" for none; from 1,000,000 one decimal and "M"; from 1000 one decimal and "K".
QString formatCount(std::optional<qint64> count);
// "M/d HH:mm" in local time; "未知" / "Unknown" at or before the epoch (or none).
QString formatUpdatedTime(std::optional<qint64> epochMs);
// The trimmed nickname, else "@" and the trimmed handle, else the display name, else the uid.
QString resolveDisplayName(const ChatUserProfileSnapshot &profile);
// The handle without blanks and leading "@" signs.
QString normalizedTikTokUsername(const QString &uniqueId);

struct Chip {
  QString label;
  QString tone;
  bool operator==(const Chip &) const = default;
};
Chip dmChip(const ChatUserProfileSnapshot &profile);
Chip relationChip(const ChatUserProfileSnapshot &profile);
// The line naming where the relationship comes from; "" without a relation record.
QString relationSourceText(const ChatUserProfileSnapshot &profile);

}  // namespace profile_card
