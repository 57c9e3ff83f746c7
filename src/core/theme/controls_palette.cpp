#include "core/theme/controls_palette.h"

#include <QQuickItem>
#include <functional>
#include <QQuickWindow>

namespace controls_palette {

namespace {

// The palette roles as the QML palette names them.
struct RoleName {
  QPalette::ColorRole role;
  const char *name;
};
constexpr RoleName kRoles[] = {
    {QPalette::Window, "window"},
    {QPalette::WindowText, "windowText"},
    {QPalette::Base, "base"},
    {QPalette::AlternateBase, "alternateBase"},
    {QPalette::Text, "text"},
    {QPalette::Button, "button"},
    {QPalette::ButtonText, "buttonText"},
    {QPalette::BrightText, "brightText"},
    {QPalette::Light, "light"},
    {QPalette::Midlight, "midlight"},
    {QPalette::Mid, "mid"},
    {QPalette::Dark, "dark"},
    {QPalette::Shadow, "shadow"},
    {QPalette::Highlight, "highlight"},
    {QPalette::HighlightedText, "highlightedText"},
    {QPalette::PlaceholderText, "placeholderText"},
    {QPalette::ToolTipBase, "toolTipBase"},
    {QPalette::ToolTipText, "toolTipText"},
    {QPalette::Link, "link"},
    {QPalette::LinkVisited, "linkVisited"},
};

struct GroupName {
  QPalette::ColorGroup group;
  const char *name;
};
constexpr GroupName kGroups[] = {
    {QPalette::Active, "active"}, {QPalette::Inactive, "inactive"}, {QPalette::Disabled, "disabled"}};

}  // namespace

QPalette forScheme(const AppColorScheme &s) {
  QPalette p;
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    const bool disabled = group == QPalette::Disabled;
    const QColor text = disabled ? AppTheme::withAlpha(s.onSurface, 0.38) : s.onSurface;
    p.setColor(group, QPalette::Window, s.surface);
    p.setColor(group, QPalette::WindowText, text);
    p.setColor(group, QPalette::Base, s.surfaceContainerLowest);
    p.setColor(group, QPalette::AlternateBase, s.surfaceContainerLow);
    p.setColor(group, QPalette::Text, text);
    // Also the arrows between the folders of the dialog's path.
    p.setColor(group, QPalette::Button, s.surfaceContainerHighest);
    p.setColor(group, QPalette::ButtonText, text);
    p.setColor(group, QPalette::BrightText, s.surface);
    // The dialog's header and footer, and the ground of a row under the pointer or selected.
    p.setColor(group, QPalette::Light, s.surfaceContainerHigh);
    p.setColor(group, QPalette::Midlight, s.surfaceContainerHighest);
    p.setColor(group, QPalette::Mid, s.outline);
    p.setColor(group, QPalette::Dark, s.onSurfaceVariant);
    p.setColor(group, QPalette::Shadow, s.shadow);
    p.setColor(group, QPalette::Highlight, s.primary);
    p.setColor(group, QPalette::HighlightedText, text);
    p.setColor(group, QPalette::PlaceholderText, s.onSurfaceVariant);
    p.setColor(group, QPalette::ToolTipBase, s.inverseSurface);
    p.setColor(group, QPalette::ToolTipText, s.onInverseSurface);
    p.setColor(group, QPalette::Link, s.primary);
    p.setColor(group, QPalette::LinkVisited, s.primary);
  }
  return p;
}

int applyToFileDialogs(QQuickWindow *window, const QPalette &palette) {
  if (!window) return 0;
  int dressed = 0;
  // Qt's non-native file dialog (QtQuick.Dialogs) is a popup of its window while it shows;
  // its palette is a QML palette object whose colour groups take each role by name.
  for (QObject *child : window->findChildren<QObject *>(Qt::FindDirectChildrenOnly)) {
    if (!child->inherits("QQuickFileDialogImpl")) continue;
    auto *qmlPalette = child->property("palette").value<QObject *>();
    if (!qmlPalette) continue;
    for (const GroupName &g : kGroups) {
      auto *group = qmlPalette->property(g.name).value<QObject *>();
      if (!group) continue;
      for (const RoleName &r : kRoles) group->setProperty(r.name, palette.color(g.group, r.role));
    }
    // That colours the dialog's frame. Its parts (list, header, footer and what they hold)
    // do not all follow a change of it while it is open: each is handed the palette itself,
    // the innermost first, so that each hand-over stops at parts that have it already. Rows
    // made later take it from the list that holds them.
    if (auto *content = child->property("contentItem").value<QQuickItem *>())
      if (QQuickItem *carrier = content->parentItem()) {
        const QVariant whole = QVariant::fromValue(qmlPalette);
        std::function<void(QQuickItem *)> handOver = [&](QQuickItem *item) {
          for (QQuickItem *inner : item->childItems()) handOver(inner);
          item->setProperty("palette", whole);
        };
        for (QQuickItem *part : carrier->childItems()) handOver(part);  // the carrier shares the dialog's
      }
    // The folder path is drawn on a ground of its own that the palette does not reach
    // (white in every theme): it takes the ground of a field.
    for (QObject *bar : child->findChildren<QObject *>())
      if (bar->inherits("QQuickFolderBreadcrumbBar"))
        if (auto *ground = bar->property("background").value<QObject *>())
          ground->setProperty("color", palette.color(QPalette::Active, QPalette::Base));
    ++dressed;
  }
  return dressed;
}

}  // namespace controls_palette

int ControlsPaletteQml::dressFileDialogs(QQuickWindow *window, bool dark) const {
  return controls_palette::applyToFileDialogs(
      window, controls_palette::forScheme(dark ? AppTheme::darkColorScheme() : AppTheme::lightColorScheme()));
}
