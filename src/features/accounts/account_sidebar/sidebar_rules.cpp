#include "features/accounts/account_sidebar/sidebar_rules.h"

#include <QSet>
#include <cmath>

#include "core/utils/dm_line_rules.h"

namespace sidebar_rules {

namespace {

QString field(const json::object &o, std::string_view key) { return dm_line::rawText(json::find(o, key)); }

}  // namespace

QString dmRenderPiece(const QString &id, const json::object *entry, bool refreshing) {
  const json::object empty;
  const json::object &m = entry ? *entry : empty;
  const QLatin1Char bar('|');
  QString count = field(m, "line1_connection_count");
  if (count.isEmpty()) count = QStringLiteral("0");
  QString out;
  out.reserve(id.size() + 48);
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
  out += refreshing ? QLatin1String("true") : QLatin1String("false");
  out += QLatin1Char(';');
  return out;
}

QString dmRenderSignature(const QList<Account> &accounts, const DmLookup &lookup, const QStringList &refreshingIds) {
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
  return t < 0.5 ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3) / 2;
}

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
  return iconCount * 18 + 4 <= rowWidth * 0.4;
}

}  // namespace sidebar_rules
