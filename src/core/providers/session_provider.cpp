#include "core/providers/session_provider.h"

SessionProvider::SessionProvider(WindowRuntime &) {}

void SessionProvider::setFilter(const QString &filter) {
  const QString value = filter.trimmed().isEmpty() ? QStringLiteral("all") : filter.trimmed();
  if (value == _filter) return;
  _filter = value;
  emit changed();
}

void SessionProvider::setSearchText(const QString &text) {
  if (text == _searchText) return;
  _searchText = text;
  emit changed();
}
