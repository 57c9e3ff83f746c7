/*
 * Pure functions turn group data into display texts and colours, and colour texts back into
 * numbers. They keep no state beyond a constant colour list, so they can be called in any order.
 * The two colour readers share one digit check but accept different lengths. Counting and cutting
 * names both go by grapheme clusters, which keeps the two in step. Wording is looked up at each
 * call, so a caller asking again after a language change gets the new texts.
 */
#include "features/chat/conversation_list/conversation_group_rules.h"

#include <QCoreApplication>
#include <QTextBoundaryFinder>

namespace conv_groups {

namespace {

// Gives the free functions below a tr() with its own translation context. Translations are looked
// up under this context name, so renaming it would lose them.
struct Text {
  Q_DECLARE_TR_FUNCTIONS(ConversationGroupRules)
};

// False for empty text, so a lone "#" ends in the default colour. It also turns away signs and an
// "0x" prefix, which Qt's own number parsing would accept.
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
  // The alpha is masked off before padding: 0xFF00A0FF becomes "a0ff", then "00a0ff", and comes
  // out as "#00A0FF".
  return QLatin1Char('#') + QString::number(argb & 0xFFFFFFu, 16).rightJustified(6, QLatin1Char('0')).toUpper();
}

quint32 parseDisplayColor(const QString &text) {
  QString hex = text.trimmed();
  if (hex.isEmpty()) return kDefaultColor;
  const int hash = hex.indexOf(QLatin1Char('#'));
  if (hash >= 0) hex.remove(hash, 1);
  if (!allHex(hex)) return kDefaultColor;
  // "36CFC9" gives 0xFF36CFC9, while the eight digits "8036CFC9" keep their own alpha of 0x80.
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
  // Longer numbers lose their upper digits: "1FF5B8FF9" gives 0xFF5B8FF9.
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
    // The boundaries ran out before the limit, so the text is short enough and is returned whole.
    // Otherwise end holds the last boundary passed, and the cut cannot split a cluster.
    if (next <= 0) return text;
    end = next;
    ++count;
  }
  return text.left(end);
}

QString sectionTitle(bool expanded) {
  if (expanded) return Text::tr("自定义分组 · 已展开");
  return Text::tr("自定义分组 · 已收起");
}

QString rowTitle(const QString &name, bool collapsed) {
  return name + QStringLiteral(" · ") + (collapsed ? Text::tr("已收起") : Text::tr("已展开"));
}

QString rowCount(qint64 count) { return count > 99 ? QStringLiteral("99+") : QString::number(count); }

DropZoneTexts dropZoneTexts(bool active, const std::optional<QString> &groupName) {
  if (active) {
    const QString name = groupName ? *groupName : Text::tr("当前分组");
    return {Text::tr("松开鼠标，将会话移出“%1”").arg(name), Text::tr("不会删除会话，只会取消自定义分组归属")};
  }
  return {Text::tr("将已分组会话拖到这里，可移出分组"), Text::tr("也可右键会话，选择“从当前分组移出”")};
}

QList<MenuEntry> groupMenu(const ConversationGroup &group) {
  // Exactly one of expand and collapse is listed, depending on the group's present state, so the
  // menu has three entries either way.
  return {
      {QStringLiteral("rename"), Text::tr("重命名与改色"), QStringLiteral("edit"), QString()},
      group.isCollapsed
          ? MenuEntry{QStringLiteral("expand"), Text::tr("展开分组"), QStringLiteral("unfold_more"), QString()}
          : MenuEntry{QStringLiteral("collapse"), Text::tr("收起分组"), QStringLiteral("unfold_less"), QString()},
      {QStringLiteral("delete"), Text::tr("删除分组"), QStringLiteral("delete"), QStringLiteral("error")},
  };
}

QString movedToast(const std::optional<QString> &name) {
  if (!name) return Text::tr("会话已移动到分组");
  return Text::tr("会话已移动到“%1”").arg(*name);
}

QString removedToast(const QString &name) { return Text::tr("会话已从“%1”移出").arg(name); }

}  // namespace conv_groups
