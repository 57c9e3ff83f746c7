#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "core/models/conversation_groups.h"

// The rules of the custom conversation groups as pure functions: how a group colour is
// written and read back, how long a group name is as a person counts it, and the texts of
// the group section, its rows, its drop zone and its toasts (in the UI language).
namespace conv_groups {

inline constexpr quint32 kDefaultColor = 0xFF5B8FF9;
inline constexpr int kNameMaxLength = 24;
// The editor's eight colours, in the order shown.
const QList<quint32> &palette();

// "#RRGGBB" in upper case from a colour's low 24 bits (the alpha is never written).
QString formatColor(quint32 argb);
// The colour a group is drawn in: six hexadecimal digits opaque, eight as AARRGGBB (after
// removing the first "#", wherever it stands); anything else the default blue.
quint32 parseDisplayColor(const QString &text);
// The colour the editor starts with: "FF" put in front of six digits, then the whole read
// as a hexadecimal number and its low 32 bits taken; the default blue when it is none.
quint32 parseEditorColor(const QString &text);
// A colour as QML reads it: "#AARRGGBB".
QString qmlColor(quint32 argb);

// The length of a name as it shows: grapheme clusters, not UTF-16 units (an emoji with
// its modifiers or a family sequence counts once).
int visibleLength(const QString &text);
// The text cut to at most `max` grapheme clusters.
QString truncateVisible(const QString &text, int max = kNameMaxLength);

// The section header: "自定义分组 · 已展开" ...
QString sectionTitle(bool expanded);
// A row's text: the name, " · " and the state word.
QString rowTitle(const QString &name, bool collapsed);
// The count badge of a row: the number up to 99, "99+" above (0 shows "0").
QString rowCount(qint64 count);

struct DropZoneTexts {
  QString title, note;
};
// The drop zone's title and note; `groupName` is the group of the conversation over it
// (none: "当前分组").
DropZoneTexts dropZoneTexts(bool active, const std::optional<QString> &groupName);

// The entries of a group's menu: {id, title, icon, tone}.
struct MenuEntry {
  QString id, title, icon, tone;
};
QList<MenuEntry> groupMenu(const ConversationGroup &group);

// Toasts: a conversation moved into the group named `name` (none when the refreshed groups
// no longer hold it) and removed from the group named `name`.
QString movedToast(const std::optional<QString> &name);
QString removedToast(const QString &name);

}  // namespace conv_groups
