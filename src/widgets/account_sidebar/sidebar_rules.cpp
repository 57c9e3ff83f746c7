/*
 * Holds the sidebar's calculations: a text that sums up what the account rows depend on, the width
 * during the expand and collapse animation, and which parts fit at a given width. The functions
 * keep no state of their own.
 */
#include "widgets/account_sidebar/sidebar_rules.h"

#include <cmath>

#include "core/utils/dm_line_rules.h"

namespace sidebar_rules {

namespace {

QString field(const json::object &o, std::string_view key) { return dm_line::rawText(json::find(o, key)); }

}  // namespace

// Writes ten fields per account, joined by "|" and ended by ";", so comparing two results tells
// whether one of them changed. Without an entry the texts are empty, the count is "0" and the
// refresh flag follows the empty object. Accounts with a blank id are skipped.
QString dmRenderSignature(const QList<Account> &accounts, const DmLookup &lookup, const QStringList &refreshingIds) {
  QString out;
  out.reserve(accounts.size() * 48);
  const json::object empty;
  const QLatin1Char bar('|');
  for (const Account &a : accounts) {
    const QString id = a.id.trimmed();
    if (id.isEmpty()) continue;
    const std::optional<json::object> entry = lookup ? lookup(id) : std::nullopt;
    const json::object &m = entry ? *entry : empty;
    QString count = field(m, "line1_connection_count");
    if (count.isEmpty()) count = QStringLiteral("0");
    out += id;
    out += bar;
    out += field(m, "status");
    out += bar;
    out += field(m, "reason");
    out += bar;
    out += field(m, "message");
    out += bar;
    out += dm_line::isFlagSet(m, "need_refresh") ? QLatin1String("true") : QLatin1String("false");
    out += bar;
    out += field(m, "line1_runtime_state");
    out += bar;
    out += field(m, "line1_credential_state");
    out += bar;
    out += field(m, "line1_last_error");
    out += bar;
    out += count;
    out += bar;
    out += refreshingIds.contains(id) ? QLatin1String("true") : QLatin1String("false");
    out += QLatin1Char(';');
  }
  return out;
}

// Progress outside 0 to 1 is held at the ends. The halves mirror each other: 0.25 gives 0.0625 and
// 0.75 gives 0.9375.
double easeInOutCubic(double t) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  return t < 0.5 ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3) / 2;
}

// Runs from 280 at progress 0 to 64 at progress 1; halfway it is 280 - 216 * 0.5 = 172.
double sidebarWidth(double progress) { return 280 - 216 * easeInOutCubic(progress); }

// The thresholds are staggered: as the width shrinks, the search box goes first, then the full
// footer, then the full toolbar.
SidebarLayout sidebarLayout(bool isExpanded, double width) {
  SidebarLayout l;
  l.fullToolbar = isExpanded && width >= 188;
  l.fullFooter = isExpanded && width >= 224;
  l.searchBox = isExpanded && width >= 236;
  return l;
}

// Icons may take at most 40% of the row. Three need 3 * 18 + 4 = 58: a row of 150 allows 60 and
// shows them, one of 140 allows 56 and does not.
bool nameRowShowsIcons(int iconCount, double rowWidth) {
  if (iconCount <= 0 || rowWidth < 80) return false;
  return iconCount * 18 + 4 <= rowWidth * 0.4;
}

}  // namespace sidebar_rules
