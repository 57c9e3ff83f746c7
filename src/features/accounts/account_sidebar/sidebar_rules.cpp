/*
 * Builds the text by which a change in the shown DM values is noticed, and computes the geometry
 * of the collapsing column. Both dmRenderPiece overloads go through pieceOf, so a status map and a
 * fields view holding equal values give identical pieces. dmRenderSignature joins such pieces in
 * list order, so a reordering changes the text too. The layout functions depend on their arguments
 * alone.
 */
#include "features/accounts/account_sidebar/sidebar_rules.h"

#include <QSet>
#include <cmath>

#include "core/utils/dm_line_rules.h"

namespace sidebar_rules {

namespace {

// `find(key)`: the member of the account's status map, or nullptr.
template <class Find>
QString pieceOf(const QString &id, const Find &find, bool refreshing) {
  const auto field = [&](std::string_view key) { return dm_line::rawText(find(key)); };
  const QLatin1Char bar('|');
  QString count = field("line1_connection_count");
  // An absent count and a count of "0" give the same piece. With no entry and no refresh, id a1
  // yields "a1||||false||||0|false;".
  if (count.isEmpty()) count = QStringLiteral("0");
  QString out;
  out.reserve(id.size() + 48);
  out += id;
  out += bar;
  out += field("status");
  out += bar;
  out += field("reason");
  out += bar;
  out += field("message");
  out += bar;
  out += dm_line::isFlagSet(find("need_refresh")) ? QLatin1String("true") : QLatin1String("false");
  out += bar;
  out += field("line1_runtime_state");
  out += bar;
  out += field("line1_credential_state");
  out += bar;
  out += field("line1_last_error");
  out += bar;
  out += count;
  out += bar;
  out += refreshing ? QLatin1String("true") : QLatin1String("false");
  out += QLatin1Char(';');
  return out;
}

}  // namespace

QString dmRenderPiece(const QString &id, const json::object *entry, bool refreshing) {
  return pieceOf(
      id, [entry](std::string_view key) { return entry ? json::find(*entry, key) : nullptr; }, refreshing);
}

QString dmRenderPiece(const QString &id, const dm_line::ConnectionStatusFields &fields, bool refreshing) {
  return pieceOf(id, [&fields](std::string_view key) { return fields.find(key); }, refreshing);
}

QString dmRenderSignature(const QList<Account> &accounts, const DmLookup &lookup, const QStringList &refreshingIds) {
  // The lookup below uses trimmed ids, so refreshingIds must hold trimmed ids to match.
  const QSet<QString> refreshing(refreshingIds.cbegin(), refreshingIds.cend());
  QString out;
  out.reserve(accounts.size() * 48);
  for (const Account &a : accounts) {
    const QString id = a.id.trimmed();
    if (id.isEmpty()) continue;
    const std::optional<json::object> entry = lookup ? lookup(id) : std::nullopt;
    out += dmRenderPiece(id, entry ? &*entry : nullptr, refreshing.contains(id));
  }
  return out;
}

double easeInOutCubic(double t) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  // The halves meet at 0.5, where both give 0.5; t = 0.25 gives 0.0625.
  return t < 0.5 ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3) / 2;
}

// Half way the width is 280 - 216 * 0.5 = 172.
double sidebarWidth(double progress) { return 280 - 216 * easeInOutCubic(progress); }

SidebarLayout sidebarLayout(bool isExpanded, double width) {
  SidebarLayout l;
  l.fullToolbar = isExpanded && width >= 188;
  l.fullFooter = isExpanded && width >= 224;
  l.searchBox = isExpanded && width >= 236;
  return l;
}

bool nameRowShowsIcons(int iconCount, double rowWidth) {
  if (iconCount <= 0 || rowWidth < 80) return false;
  // Each icon takes 18 px plus 4 px once, within 40% of the row: three need 58 px, so 150 px (60)
  // passes and 140 px (56) does not.
  return iconCount * 18 + 4 <= rowWidth * 0.4;
}

}  // namespace sidebar_rules
