#pragma once

#include <QString>
#include <optional>

#include "core/json/json.h"

// The home screen's rules that need no screen: the sidebar and right-panel geometry, the
// strip's badge text, the refusal texts of account selection, the panel titles and the
// readers of the AI auto-reply summary. Each is a pure function with a table test.
namespace home_rules {

inline constexpr int kRailWidth = 64;
inline constexpr int kStripWidth = 64;
inline constexpr int kSidebarExpanded = 280;
inline constexpr int kSidebarCollapsed = 64;
inline constexpr int kCentralMinimum = 460;
inline constexpr int kPanelMin = 220;
inline constexpr int kPanelMax = 320;
// The central view's width below which the chat (its 280 px conversation list beside the
// message pane) is cramped.
inline constexpr int kCentralComfort = 760;
// The sidebar folds itself in windows narrower than this (rail, open sidebar, strip and a
// comfortable central view): 1,168 px.
inline constexpr int kSidebarFoldBelow = kRailWidth + kSidebarExpanded + kStripWidth + kCentralComfort;

// The narrowest window the home screen lays out without squeezing the chat: the rail, the
// folded sidebar (it folds itself below kSidebarFoldBelow), the function strip, the narrowest
// right panel and the central view's minimum side by side (872 px). The height holds the
// title bar, the status bar and a chat with its header, a few message rows and the composer.
inline constexpr int kWindowMinimumWidth = kRailWidth + kSidebarCollapsed + kStripWidth + kPanelMin + kCentralMinimum;
inline constexpr int kWindowMinimumHeight = 600;

// The sidebar column's width at animation value v (0 expanded, 1 collapsed): 280 − 216·v.
double sidebarWidth(double v);
// The collapse handle's left edge: it straddles the sidebar's right edge (16 px over it).
double collapseButtonX(double v);
// The right panel's width for a window `windowWidth` wide, from the sidebar's target state:
// W − (S + 64 + 64) − 460 kept within 220 … 320 (S = 64 collapsed, 280 expanded). A
// width that is not a number gives the narrowest panel.
int rightPanelWidth(double windowWidth, bool leftCollapsed);
// Whether a window `windowWidth` wide folds the sidebar by itself (below kSidebarFoldBelow;
// a width that is not a number folds it, an infinite one does not).
bool sidebarFoldsItself(double windowWidth);

// A badge's text: empty at 0 or below, the count below 100, "99+" from 100.
QString badgeText(qint64 count);

// Why an account cannot open the chat panel (empty when it can): tested in the order no
// account, not signed in, then by status trimmed and lower-cased. `status` as stored.
QString accountRefusalReason(bool exists, bool loggedIn, const QString &status);
// The whole warning: "<name> 当前不可打开聊天面板：<reason>" / "<name> cannot open the chat
// panel: <reason>", the name trimmed or "当前账号" / "Current account" when blank.
QString accountRefusalMessage(const QString &displayName, const QString &reason);

// The right panel's title for a panel id (empty for an unknown id).
QString rightPanelTitle(const QString &panelId);

// A backend value read as an integer: an integer unchanged, another number truncated
// towards zero, anything else as text parsed as an integer, 0 when that fails.
qint64 toIntValue(const json::value *value);
// The pending review count of an account summary: 0 for a missing or empty map, never
// below 0.
qint64 pendingReviewCount(const json::value *summary);
// The account an "account status updated" event names: the summary's tiktok_account_id,
// else the payload's account_id, trimmed.
QString statusEventAccountId(const json::object &payload);

// A notice conversation (the workstation's own feeds, which carry no contact card): an id
// empty, the account "system", or the conversation system, supervisor or broadcast or its
// "-demo" form; trimmed, any letter case.
bool isNoticeConversation(const QString &accountId, const QString &conversationId);

// How the strip's contact-card entry looks for the selected conversation. `statusKind` is
// the card status ("loading", "ready", "empty", "restricted", "error"; empty while nothing
// is known).
struct ContactCardEntry {
  bool enabled = false;
  bool attention = false;  // glyph in the error colour, breathing
  QString tooltip;
};
ContactCardEntry contactCardEntry(bool hasConversation, bool noticeConversation, const QString &statusKind,
                                  bool cardExists, bool canView, bool panelOpen);

// The breathing strength of a pulsing strip button at pulse value p (0 … 1): (1 − cos 2πp)/2.
double breathStrength(double p);

}  // namespace home_rules
