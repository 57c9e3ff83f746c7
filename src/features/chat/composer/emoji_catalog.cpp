/*
 * Passes the QML picker's calls straight on to the composer rules, which decide the sections, the
 * fallback and the columns.
 */
#include "emoji_catalog.h"

#include "composer_rules.h"

QVariantList EmojiCatalog::sections(const QStringList &recent, const QString &) const {
  return composer::emojiSectionsFor(recent);
}

QString EmojiCatalog::resolve(const QString &activeId, const QStringList &recent) const {
  return composer::resolveEmojiSection(activeId, recent);
}

int EmojiCatalog::columns(double gridWidth) const { return composer::emojiColumns(gridWidth); }
