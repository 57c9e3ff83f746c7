#pragma once

#include <QObject>
#include <QPalette>
#include <QQmlEngine>

#include "core/theme/app_theme.h"

class QQuickWindow;

// Qt's own controls where they show inside one of our windows: the non-native file dialog
// the pickers open (its list, header, footer, buttons and filter box) draws with the palette
// roles alone, and Qt's default palette (white text on a highlighted row) does not fit our
// themes.
//
// The roles come from the window's colour scheme. A highlighted row of Qt's dialogs and
// lists is drawn as a light tint of `highlight` (over `light`, 15 %, in the Basic style; a
// tint of its own in Fusion, the style of a desktop session), not as a full highlight: its
// text is the ordinary text colour, so `highlightedText` is that colour too.
// A highlighted or checked button is drawn on `dark` with `brightText`. The dialog's folder
// path has a ground the palette does not reach: it is set to the field ground (`base`).
namespace controls_palette {

QPalette forScheme(const AppColorScheme &scheme);

// The palette of every Qt file dialog that `window` holds (a dialog is parented to its
// window while it is open) set to `palette`, and handed to each of its parts. Returns how
// many dialogs it set.
int applyToFileDialogs(QQuickWindow *window, const QPalette &palette);

}  // namespace controls_palette

// `ControlsPalette.dressFileDialogs(window, dark)`, called when a picker has opened: the
// open file dialogs of that window take the theme's palette.
class ControlsPaletteQml : public QObject {
  Q_OBJECT
  QML_NAMED_ELEMENT(ControlsPalette)
  QML_SINGLETON

 public:
  using QObject::QObject;
  Q_INVOKABLE int dressFileDialogs(QQuickWindow *window, bool dark) const;
};
