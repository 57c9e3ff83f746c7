#pragma once

#include <QString>
#include <QVariantMap>
#include <boost/json/object.hpp>
#include <optional>

#include "core/models/account.h"

// The rules of the TikTok workspace (the "tiktok" view of the home screen) as pure
// functions: which of its four screens shows, the layout by width, the overview handle,
// the account card's values (state chip, DM line chip, TikTok id line, picture initial,
// pills, metrics), why adding a conversation is refused, and the sizes of the
// add-conversation dialog and bottom sheet. Every text comes in the process's language
// (tr()).
namespace tiktok_workspace {

// ---- what the view shows --------------------------------------------------------------
enum class WorkspaceView { permission, loading, workspace, empty };
QString viewName(WorkspaceView view);

struct ViewInputs {
  bool canViewMessages = false;
  bool accountsLoading = false;
  int loadedAccounts = 0;
  QString accountId;  // as given (trimmed here)
  bool accountFound = false;
};
WorkspaceView chooseView(const ViewInputs &in);

// The three figures of the no-account screen: the store's counts when no id is given,
// all 0 when an id is given (a selected account that is not held).
struct EmptySelectionFigures {
  qint64 totalAccounts = 0;
  qint64 onlineAccounts = 0;
  qint64 totalUnread = 0;
  bool operator==(const EmptySelectionFigures &) const = default;
};
EmptySelectionFigures emptySelectionFigures(const QString &accountId, qint64 loadedAccounts, qint64 loggedInCount,
                                            qint64 totalUnread);

// ---- layout ---------------------------------------------------------------------------
constexpr double kWideLayoutFrom = 1388;
constexpr double kOverviewWidth = 360;
constexpr double kHandleOpenX = 346;
constexpr double kHandleClosedX = 4;
// Narrow ("compact") below 1388 logical pixels, wide from 1388 on.
bool isCompactLayout(double availableWidth);
// The overview handle's left edge in the wide layout.
double overviewHandleX(bool overviewCollapsed);
QString overviewHandleTooltip(bool collapsed);
QString overviewHandleLabel(bool collapsed);

// ---- the add-conversation hosts -------------------------------------------------------
constexpr double kSheetTallWindowFrom = 820;
constexpr double kDialogMaxWidth = 920;
constexpr double kDialogMaxHeight = 780;
constexpr double kDialogSideMargin = 24;
constexpr double kDialogEndMargin = 20;
// Share of the available height the bottom sheet's content takes: 0.84 when the window is
// at least 820 high, 0.9 otherwise.
double sheetHeightFactor(double windowHeight);
struct Size {
  double width = 0;
  double height = 0;
};
// The dialog's content: 24 from the left and right window edges, 20 from the top and
// bottom, at most 920 × 780 (never negative).
Size dialogContentSize(double windowWidth, double windowHeight);

// ---- the account card ------------------------------------------------------------------
// Tones of chips: primary, success, warning (tertiary colour), error, neutral (outline).
struct StateChip {
  QString label;
  QString tone;
  QString icon;
  bool operator==(const StateChip &) const = default;
};
// The account's state: login first, then the trimmed lower-case status.
StateChip accountState(const Account &account);
// The DM line's state from its status map (none or empty: "pending init").
StateChip dmConnectionState(const std::optional<boost::json::object> &status);
// "@<id>" for a non-empty trimmed TikTok id, else "TikTok ID not configured".
QString tiktokIdLine(const Account &account);
// The first grapheme of the trimmed name, upper-cased; "T" for an empty name.
QString avatarInitial(const QString &name);
// The area pill ("" when the account shows no pill row): the localised area name, or
// "Region not set" when only a label is set.
QString areaPillText(const Account &account);
// The label pill ("" when there is none).
QString labelPillText(const Account &account);
// "<label> <value>" of the info pills of the no-account screen.
QString infoMetricText(const QString &label, qint64 value);
// Metric tiles: highlighted above 0 (the conversation count never is).
bool metricHighlighted(qint64 value);

// Why the operator may not add a conversation on the account ("" when adding is allowed).
QString startConversationDisabledReason(const Account &account, bool canSendMessages, bool canAddConversations);

}  // namespace tiktok_workspace
