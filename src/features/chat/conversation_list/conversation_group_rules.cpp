#include "features/chat/conversation_list/conversation_group_rules.h"

#include <QTextBoundaryFinder>

#include "core/l10n/text_choice.h"

using l10n::choose;

namespace conv_groups {

namespace {

bool allHex(const QString &text) {
  if (text.isEmpty()) return false;
  for (const QChar c : text)
    if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
          (c >= QLatin1Char('A') && c <= QLatin1Char('F'))))
      return false;
  return true;
}

}  // namespace

const QList<quint32> &palette() {
  static const QList<quint32> colors{0xFF5B8FF9, 0xFF36CFC9, 0xFF73D13D, 0xFFFFA940,
                                     0xFFFF7875, 0xFF9254DE, 0xFF597EF7, 0xFFEB2F96};
  return colors;
}

QString formatColor(quint32 argb) {
  return QLatin1Char('#') + QString::number(argb & 0xFFFFFFu, 16).rightJustified(6, QLatin1Char('0')).toUpper();
}

quint32 parseDisplayColor(const QString &text) {
  QString hex = text.trimmed();
  if (hex.isEmpty()) return kDefaultColor;
  const int hash = hex.indexOf(QLatin1Char('#'));
  if (hash >= 0) hex.remove(hash, 1);
  if (!allHex(hex)) return kDefaultColor;
  if (hex.size() == 6) return 0xFF000000u | hex.toUInt(nullptr, 16);
  if (hex.size() == 8) return hex.toUInt(nullptr, 16);
  return kDefaultColor;
}

quint32 parseEditorColor(const QString &text) {
  QString hex = text.trimmed();
  const int hash = hex.indexOf(QLatin1Char('#'));
  if (hash >= 0) hex.remove(hash, 1);
  if (hex.size() == 6) hex.prepend(QLatin1String("FF"));
  // A number that does not fit 64 bits does not read.
  if (!allHex(hex) || hex.size() > 16) return kDefaultColor;
  bool ok = false;
  const quint64 v = hex.toULongLong(&ok, 16);
  return ok ? quint32(v & 0xFFFFFFFFu) : kDefaultColor;
}

QString qmlColor(quint32 argb) {
  return QLatin1Char('#') + QString::number(argb, 16).rightJustified(8, QLatin1Char('0')).toUpper();
}

int visibleLength(const QString &text) {
  if (text.isEmpty()) return 0;
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  int count = 0;
  while (finder.toNextBoundary() > 0) ++count;
  return count;
}

QString truncateVisible(const QString &text, int max) {
  if (max <= 0) return {};
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  int count = 0;
  qsizetype end = 0;
  while (count < max) {
    const qsizetype next = finder.toNextBoundary();
    if (next <= 0) return text;
    end = next;
    ++count;
  }
  return text.left(end);
}

QString sectionTitle(bool expanded, bool english) {
  if (expanded) return choose(english, "自定义分组 · 已展开", "Custom groups · Expanded");
  return choose(english, "自定义分组 · 已收起", "Custom groups · Collapsed");
}

QString rowTitle(const QString &name, bool collapsed, bool english) {
  return name + QStringLiteral(" · ") + (collapsed ? choose(english, "已收起", "Collapsed") : choose(english, "已展开", "Expanded"));
}

QString rowCount(qint64 count) { return count > 99 ? QStringLiteral("99+") : QString::number(count); }

DropZoneTexts dropZoneTexts(bool active, const std::optional<QString> &groupName, bool english) {
  if (active) {
    const QString name = groupName ? *groupName : choose(english, "当前分组", "Current group");
    return {english ? QStringLiteral("Release to remove the conversation from \"") + name + QLatin1Char('"')
                    : QStringLiteral("松开鼠标，将会话移出“") + name + QStringLiteral("”"),
            choose(english, "不会删除会话，只会取消自定义分组归属", "This only clears the custom group assignment.")};
  }
  return {choose(english, "将已分组会话拖到这里，可移出分组", "Drag a grouped conversation here to remove it from the group"),
          choose(english, "也可右键会话，选择“从当前分组移出”",
                 "Or right-click the conversation and choose \"Remove from current group\".")};
}

QList<MenuEntry> groupMenu(const ConversationGroup &group, bool english) {
  return {
      {QStringLiteral("rename"), choose(english, "重命名与改色", "Rename and recolor"), QStringLiteral("edit"), QString()},
      group.isCollapsed
          ? MenuEntry{QStringLiteral("expand"), choose(english, "展开分组", "Expand group"), QStringLiteral("unfold_more"), QString()}
          : MenuEntry{QStringLiteral("collapse"), choose(english, "收起分组", "Collapse group"), QStringLiteral("unfold_less"),
                      QString()},
      {QStringLiteral("delete"), choose(english, "删除分组", "Delete group"), QStringLiteral("delete"), QStringLiteral("error")},
  };
}

QString movedToast(const std::optional<QString> &name, bool english) {
  if (!name) return choose(english, "会话已移动到分组", "Conversation moved to the group");
  return english ? QStringLiteral("Conversation moved to \"") + *name + QLatin1Char('"')
                 : QStringLiteral("会话已移动到“") + *name + QStringLiteral("”");
}

QString removedToast(const QString &name, bool english) {
  return english ? QStringLiteral("Conversation removed from \"") + name + QLatin1Char('"')
                 : QStringLiteral("会话已从“") + name + QStringLiteral("”移出");
}

}  // namespace conv_groups
