#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "core/json/json.h"
#include "core/models/account.h"
#include "core/utils/dm_line_rules.h"

// Pure rules of the account sidebar that the shared account rules do not cover: the DM
// render signature and the layout thresholds of the collapsing column.
namespace sidebar_rules {

// One account's share of what the sidebar shows of its DM line.
using DmLookup = std::function<std::optional<json::object>(const QString &accountId)>;

// The text that changes whenever a DM value the sidebar shows changes, over the filtered
// accounts in list order: per account with a non-blank id, the trimmed id, status, reason,
// message, need_refresh ("true" for true or 1), line1_runtime_state,
// line1_credential_state, line1_last_error, line1_connection_count ("0" when absent) and
// whether the id is refreshing, joined by "|" and ended by ";".
QString dmRenderSignature(const QList<Account> &accounts, const DmLookup &lookup, const QStringList &refreshingIds);
// One account's part of that text, from its status map (none: every field empty).
QString dmRenderPiece(const QString &trimmedId, const json::object *entry, bool refreshing);
// The same from the view's values read without making it (none known: every field empty).
QString dmRenderPiece(const QString &trimmedId, const dm_line::ConnectionStatusFields &fields, bool refreshing);

// The column's width along the collapse progress (0 open, 1 folded) on an ease-in-out
// cubic curve: 280 px open, 64 px folded.
double sidebarWidth(double progress);
double easeInOutCubic(double t);

struct SidebarLayout {
  bool fullToolbar = false;  // also the full list and the full error state
  bool fullFooter = false;
  bool searchBox = false;  // and the filter bar while a filter is active
};
SidebarLayout sidebarLayout(bool isExpanded, double width);

// Whether the name row of an expanded card has room for `iconCount` icons.
bool nameRowShowsIcons(int iconCount, double rowWidth);

}  // namespace sidebar_rules
