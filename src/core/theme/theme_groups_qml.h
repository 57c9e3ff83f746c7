/*
 * Presents the C++ theme values to QML as small objects whose typed properties are read-only,
 * since none of them declares a WRITE accessor. C++ hands each group its values through set(), the
 * group keeps its own copy, and the getters answer from that copy. All but the type scale
 * container have one argument-free changed() signal that covers every property of the object, so
 * one emission re-evaluates all bindings on it. The type scale instead hands out fixed pointers to
 * one object per role, and those carry the signal. Gradients, shadows and component settings
 * travel as variant maps and lists, which QML reads by key or index.
 */
#pragma once

#include <QColor>
#include <QObject>
#include <QQmlEngine>
#include <QVariantList>
#include <QVariantMap>

#include "core/theme/app_theme.h"

// The theme's value groups as QML reads them (`AppTheme.colors.primary`,
// `AppTheme.workstation.borderColor`, `AppTheme.helpers.unreadBadgeForeground`): typed
// properties, so that the QML compiler turns the app's many colour bindings into native code
// instead of leaving them to the script engine, where each evaluation allocated a script
// object for the colour it read. Each group notifies `changed` when the mode switch gives it
// other values.

class ThemeColorsQml : public QObject {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(QString brightness READ brightness NOTIFY changed FINAL)
  Q_PROPERTY(QColor primary READ primary NOTIFY changed FINAL)
  Q_PROPERTY(QColor onPrimary READ onPrimary NOTIFY changed FINAL)
  Q_PROPERTY(QColor primaryContainer READ primaryContainer NOTIFY changed FINAL)
  Q_PROPERTY(QColor onPrimaryContainer READ onPrimaryContainer NOTIFY changed FINAL)
  Q_PROPERTY(QColor secondary READ secondary NOTIFY changed FINAL)
  Q_PROPERTY(QColor onSecondary READ onSecondary NOTIFY changed FINAL)
  Q_PROPERTY(QColor secondaryContainer READ secondaryContainer NOTIFY changed FINAL)
  Q_PROPERTY(QColor onSecondaryContainer READ onSecondaryContainer NOTIFY changed FINAL)
  Q_PROPERTY(QColor tertiary READ tertiary NOTIFY changed FINAL)
  Q_PROPERTY(QColor onTertiary READ onTertiary NOTIFY changed FINAL)
  Q_PROPERTY(QColor tertiaryContainer READ tertiaryContainer NOTIFY changed FINAL)
  Q_PROPERTY(QColor onTertiaryContainer READ onTertiaryContainer NOTIFY changed FINAL)
  Q_PROPERTY(QColor error READ error NOTIFY changed FINAL)
  Q_PROPERTY(QColor onError READ onError NOTIFY changed FINAL)
  Q_PROPERTY(QColor errorContainer READ errorContainer NOTIFY changed FINAL)
  Q_PROPERTY(QColor onErrorContainer READ onErrorContainer NOTIFY changed FINAL)
  Q_PROPERTY(QColor surface READ surface NOTIFY changed FINAL)
  Q_PROPERTY(QColor onSurface READ onSurface NOTIFY changed FINAL)
  Q_PROPERTY(QColor surfaceContainerLowest READ surfaceContainerLowest NOTIFY changed FINAL)
  Q_PROPERTY(QColor surfaceContainerLow READ surfaceContainerLow NOTIFY changed FINAL)
  Q_PROPERTY(QColor surfaceContainer READ surfaceContainer NOTIFY changed FINAL)
  Q_PROPERTY(QColor surfaceContainerHigh READ surfaceContainerHigh NOTIFY changed FINAL)
  Q_PROPERTY(QColor surfaceContainerHighest READ surfaceContainerHighest NOTIFY changed FINAL)
  Q_PROPERTY(QColor onSurfaceVariant READ onSurfaceVariant NOTIFY changed FINAL)
  Q_PROPERTY(QColor outline READ outline NOTIFY changed FINAL)
  Q_PROPERTY(QColor outlineVariant READ outlineVariant NOTIFY changed FINAL)
  Q_PROPERTY(QColor shadow READ shadow NOTIFY changed FINAL)
  Q_PROPERTY(QColor scrim READ scrim NOTIFY changed FINAL)
  Q_PROPERTY(QColor inverseSurface READ inverseSurface NOTIFY changed FINAL)
  Q_PROPERTY(QColor onInverseSurface READ onInverseSurface NOTIFY changed FINAL)
  Q_PROPERTY(QColor inversePrimary READ inversePrimary NOTIFY changed FINAL)
  Q_PROPERTY(QColor background READ background NOTIFY changed FINAL)
  Q_PROPERTY(QColor onBackground READ onBackground NOTIFY changed FINAL)

 public:
  using QObject::QObject;
  // Replaces the whole scheme at once; there is no setter for a single colour. Until it has been
  // called, the getters return whatever a default-constructed AppColorScheme holds, so the group
  // needs its values before QML shows anything bound to it.
  void set(const AppColorScheme &scheme);
  // For C++ callers only: it is neither a property nor invokable, so QML cannot reach it. The
  // reference points into this object, so it is valid only as long as the group lives, and its
  // contents change with the next set(). Copy the scheme to keep a particular state.
  const AppColorScheme &scheme() const { return _s; }

  // The one property of this group that is text rather than a colour, and the one getter that is
  // defined out of line instead of returning a field here.
  QString brightness() const;
  // From here on each getter returns the field of the same name. A new role needs three matching
  // parts: the field in AppColorScheme, the getter, and a Q_PROPERTY line with NOTIFY changed,
  // without which bindings would keep the colour of the first mode.
  QColor primary() const { return _s.primary; }
  // QML reserves names of the form onXxx for signal handlers when an object is declared. That does
  // not get in the way here, because an anonymous type cannot be declared in QML; reading
  // `colors.onPrimary` is an ordinary property access.
  QColor onPrimary() const { return _s.onPrimary; }
  QColor primaryContainer() const { return _s.primaryContainer; }
  QColor onPrimaryContainer() const { return _s.onPrimaryContainer; }
  QColor secondary() const { return _s.secondary; }
  QColor onSecondary() const { return _s.onSecondary; }
  QColor secondaryContainer() const { return _s.secondaryContainer; }
  QColor onSecondaryContainer() const { return _s.onSecondaryContainer; }
  QColor tertiary() const { return _s.tertiary; }
  QColor onTertiary() const { return _s.onTertiary; }
  QColor tertiaryContainer() const { return _s.tertiaryContainer; }
  QColor onTertiaryContainer() const { return _s.onTertiaryContainer; }
  QColor error() const { return _s.error; }
  QColor onError() const { return _s.onError; }
  QColor errorContainer() const { return _s.errorContainer; }
  QColor onErrorContainer() const { return _s.onErrorContainer; }
  QColor surface() const { return _s.surface; }
  QColor onSurface() const { return _s.onSurface; }
  QColor surfaceContainerLowest() const { return _s.surfaceContainerLowest; }
  QColor surfaceContainerLow() const { return _s.surfaceContainerLow; }
  QColor surfaceContainer() const { return _s.surfaceContainer; }
  QColor surfaceContainerHigh() const { return _s.surfaceContainerHigh; }
  QColor surfaceContainerHighest() const { return _s.surfaceContainerHighest; }
  QColor onSurfaceVariant() const { return _s.onSurfaceVariant; }
  QColor outline() const { return _s.outline; }
  QColor outlineVariant() const { return _s.outlineVariant; }
  QColor shadow() const { return _s.shadow; }
  QColor scrim() const { return _s.scrim; }
  QColor inverseSurface() const { return _s.inverseSurface; }
  QColor onInverseSurface() const { return _s.onInverseSurface; }
  QColor inversePrimary() const { return _s.inversePrimary; }
  QColor background() const { return _s.background; }
  QColor onBackground() const { return _s.onBackground; }

 signals:
  // Bindings read the getters again while this signal is being delivered, so it has to be emitted
  // after _s holds the new scheme. Emitted earlier, they would fetch the old colours and get no
  // second notice.
  void changed();

 private:
  // Held by value and as a whole, so that the getters always answer from one and the same scheme
  // and no mixture of light and dark can be read.
  AppColorScheme _s;
};

// One role of the type scale (`AppTheme.text.bodyMedium.size`).
class ThemeTextStyleQml : public QObject {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(QString family READ family NOTIFY changed FINAL)
  Q_PROPERTY(double size READ size NOTIFY changed FINAL)
  Q_PROPERTY(int weight READ weight NOTIFY changed FINAL)
  Q_PROPERTY(double lineHeight READ lineHeight NOTIFY changed FINAL)
  Q_PROPERTY(double letterSpacing READ letterSpacing NOTIFY changed FINAL)
  Q_PROPERTY(QColor color READ color NOTIFY changed FINAL)

 public:
  using QObject::QObject;
  // Gives this one role its values. Each role is an object of its own, so it can be updated and
  // can notify apart from the other roles.
  void set(const AppTextStyle &style);

  QString family() const { return _s.family; }
  double size() const { return _s.size; }
  int weight() const { return _s.weight; }
  // The only getter here whose name differs from its field: the struct calls the value `height`,
  // QML sees it as `lineHeight`.
  double lineHeight() const { return _s.height; }
  double letterSpacing() const { return _s.letterSpacing; }
  // The text colour belongs to the style, so a mode switch can change a role even when its font,
  // size and weight stay the same.
  QColor color() const { return _s.color; }

 signals:
  // Shared by all six properties: a change of colour alone also re-evaluates the bindings on size
  // or family. They then get the same value again, which does no harm beyond the extra read.
  void changed();

 private:
  // The role's values, kept by value, so the getters do not depend on the AppTextStyle that was
  // passed to set().
  AppTextStyle _s;
};

// The fifteen roles of the type scale, each an object that notifies when the mode switch
// gives it other values.
class ThemeTextQml : public QObject {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(ThemeTextStyleQml *displayLarge READ displayLarge CONSTANT FINAL)
  Q_PROPERTY(ThemeTextStyleQml *displayMedium READ displayMedium CONSTANT FINAL)
  Q_PROPERTY(ThemeTextStyleQml *displaySmall READ displaySmall CONSTANT FINAL)
  Q_PROPERTY(ThemeTextStyleQml *headlineLarge READ headlineLarge CONSTANT FINAL)
  Q_PROPERTY(ThemeTextStyleQml *headlineMedium READ headlineMedium CONSTANT FINAL)
  Q_PROPERTY(ThemeTextStyleQml *headlineSmall READ headlineSmall CONSTANT FINAL)
  Q_PROPERTY(ThemeTextStyleQml *titleLarge READ titleLarge CONSTANT FINAL)
  Q_PROPERTY(ThemeTextStyleQml *titleMedium READ titleMedium CONSTANT FINAL)
  Q_PROPERTY(ThemeTextStyleQml *titleSmall READ titleSmall CONSTANT FINAL)
  Q_PROPERTY(ThemeTextStyleQml *bodyLarge READ bodyLarge CONSTANT FINAL)
  Q_PROPERTY(ThemeTextStyleQml *bodyMedium READ bodyMedium CONSTANT FINAL)
  Q_PROPERTY(ThemeTextStyleQml *bodySmall READ bodySmall CONSTANT FINAL)
  Q_PROPERTY(ThemeTextStyleQml *labelLarge READ labelLarge CONSTANT FINAL)
  Q_PROPERTY(ThemeTextStyleQml *labelMedium READ labelMedium CONSTANT FINAL)
  Q_PROPERTY(ThemeTextStyleQml *labelSmall READ labelSmall CONSTANT FINAL)

 public:
  // Declared explicitly instead of inheriting QObject's constructors, because the role pointers
  // below have no initialisers. Each of them has to point to an object when construction ends; a
  // getter would otherwise hand QML an indeterminate pointer.
  explicit ThemeTextQml(QObject *parent = nullptr);
  // Has to pass the new values into the existing role objects and must not replace them. The
  // properties are CONSTANT, so QML may read each pointer once and keep it; a new object would
  // leave existing bindings attached to the old one. For the same reason this class needs no
  // changed() signal.
  void set(const AppTextTheme &theme);

  // The role getters lend a pointer and do not give it away; callers must not delete the object.
  // In a binding such as `text.bodyMedium.size`, the first step never changes and only the role's
  // own changed() triggers a new evaluation.
  ThemeTextStyleQml *displayLarge() const { return _displayLarge; }
  ThemeTextStyleQml *displayMedium() const { return _displayMedium; }
  ThemeTextStyleQml *displaySmall() const { return _displaySmall; }
  ThemeTextStyleQml *headlineLarge() const { return _headlineLarge; }
  ThemeTextStyleQml *headlineMedium() const { return _headlineMedium; }
  ThemeTextStyleQml *headlineSmall() const { return _headlineSmall; }
  ThemeTextStyleQml *titleLarge() const { return _titleLarge; }
  ThemeTextStyleQml *titleMedium() const { return _titleMedium; }
  ThemeTextStyleQml *titleSmall() const { return _titleSmall; }
  ThemeTextStyleQml *bodyLarge() const { return _bodyLarge; }
  ThemeTextStyleQml *bodyMedium() const { return _bodyMedium; }
  ThemeTextStyleQml *bodySmall() const { return _bodySmall; }
  ThemeTextStyleQml *labelLarge() const { return _labelLarge; }
  ThemeTextStyleQml *labelMedium() const { return _labelMedium; }
  ThemeTextStyleQml *labelSmall() const { return _labelSmall; }

 private:
  // One object per role, fixed for the lifetime of this container. A new role needs its pointer
  // here, its creation in the constructor, a getter, a CONSTANT property and its share in set().
  ThemeTextStyleQml *_displayLarge;
  ThemeTextStyleQml *_displayMedium;
  ThemeTextStyleQml *_displaySmall;
  ThemeTextStyleQml *_headlineLarge;
  ThemeTextStyleQml *_headlineMedium;
  ThemeTextStyleQml *_headlineSmall;
  ThemeTextStyleQml *_titleLarge;
  ThemeTextStyleQml *_titleMedium;
  ThemeTextStyleQml *_titleSmall;
  ThemeTextStyleQml *_bodyLarge;
  ThemeTextStyleQml *_bodyMedium;
  ThemeTextStyleQml *_bodySmall;
  ThemeTextStyleQml *_labelLarge;
  ThemeTextStyleQml *_labelMedium;
  ThemeTextStyleQml *_labelSmall;
};

// The component settings QML reads (`AppTheme.components.scrollbar.thickness`).
class ThemeComponentsQml : public QObject {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(QVariantMap scrollbar READ scrollbar NOTIFY changed FINAL)

 public:
  using QObject::QObject;
  // The settings per component, as AppThemeData::components holds them.
  void set(const QVariantMap &components);

  // Returns the settings of this one component as a map, empty until set() has filled it. QML
  // reads entries by key, and a key that is not in the map yields undefined instead of a
  // compile-time error, so the spelling has to agree with the theme data.
  QVariantMap scrollbar() const { return _scrollbar; }

 signals:
  // Stands for the map as a whole: a binding on one key of `scrollbar` is evaluated again
  // whichever key has changed.
  void changed();

 private:
  // Only this component's settings are kept, not the complete map that set() receives. To expose
  // another component, add a field, a getter and a property for it.
  QVariantMap _scrollbar;
};

// The workstation look for QML, served from two sources: the colours come straight out of the
// stored tokens, the gradients out of maps prepared beforehand. Both have to describe the same
// theme whenever changed() is emitted.
class ThemeWorkstationQml : public QObject {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(QVariantMap backdropGradient READ backdropGradient NOTIFY changed FINAL)
  Q_PROPERTY(QVariantMap brandGlow READ brandGlow NOTIFY changed FINAL)
  Q_PROPERTY(QVariantMap secondaryGlow READ secondaryGlow NOTIFY changed FINAL)
  Q_PROPERTY(QVariantMap barGradient READ barGradient NOTIFY changed FINAL)
  Q_PROPERTY(QVariantMap panelGradient READ panelGradient NOTIFY changed FINAL)
  Q_PROPERTY(QVariantMap railGradient READ railGradient NOTIFY changed FINAL)
  Q_PROPERTY(QVariantMap heroGradient READ heroGradient NOTIFY changed FINAL)
  Q_PROPERTY(QVariantMap accentGradient READ accentGradient NOTIFY changed FINAL)
  Q_PROPERTY(QVariantMap outgoingBubbleGradient READ outgoingBubbleGradient NOTIFY changed FINAL)
  Q_PROPERTY(QColor borderColor READ borderColor NOTIFY changed FINAL)
  Q_PROPERTY(QColor surfaceColor READ surfaceColor NOTIFY changed FINAL)
  Q_PROPERTY(QColor accentColor READ accentColor NOTIFY changed FINAL)
  Q_PROPERTY(QColor inputFillColor READ inputFillColor NOTIFY changed FINAL)
  Q_PROPERTY(QColor inputBorderColor READ inputBorderColor NOTIFY changed FINAL)
  Q_PROPERTY(QColor inputFocusBorderColor READ inputFocusBorderColor NOTIFY changed FINAL)
  Q_PROPERTY(QColor inputFocusGlowColor READ inputFocusGlowColor NOTIFY changed FINAL)

 public:
  using QObject::QObject;
  // Storing the tokens is not enough: the gradient getters never look at _t, so the nine maps have
  // to be rebuilt from the same tokens before changed() goes out. A gradient left out here would
  // stay on the previous theme while the colours move on.
  void set(const WorkstationVisualTokens &tokens);

  // The gradient getters return the layout of ThemeGradient::toVariant: kind, colors, stops, the
  // two points and radius. Returning a map by value is cheap, since Qt containers share their data
  // until one copy is modified.
  QVariantMap backdropGradient() const { return _backdropGradient; }
  QVariantMap brandGlow() const { return _brandGlow; }
  QVariantMap secondaryGlow() const { return _secondaryGlow; }
  QVariantMap barGradient() const { return _barGradient; }
  QVariantMap panelGradient() const { return _panelGradient; }
  QVariantMap railGradient() const { return _railGradient; }
  QVariantMap heroGradient() const { return _heroGradient; }
  QVariantMap accentGradient() const { return _accentGradient; }
  QVariantMap outgoingBubbleGradient() const { return _outgoingBubbleGradient; }
  // The seven colours need no conversion, as QColor is already a type QML understands, so they are
  // read directly from the tokens.
  QColor borderColor() const { return _t.borderColor; }
  QColor surfaceColor() const { return _t.surfaceColor; }
  QColor accentColor() const { return _t.accentColor; }
  QColor inputFillColor() const { return _t.inputFillColor; }
  QColor inputBorderColor() const { return _t.inputBorderColor; }
  QColor inputFocusBorderColor() const { return _t.inputFocusBorderColor; }
  QColor inputFocusGlowColor() const { return _t.inputFocusGlowColor; }

 signals:
  // Covers the nine gradients and the seven colours together, hence it belongs after both _t and
  // the maps have been updated.
  void changed();

 private:
  // The complete token set, including the gradients in their C++ form. The getters above use only
  // its colours.
  WorkstationVisualTokens _t;
  // The gradients in the form QML painters read, made once per theme.
  QVariantMap _backdropGradient;
  // Both glows are radial in the light and dark token sets, so their points sit at 0 and the
  // radius gives the extent; the remaining gradients of those sets are linear.
  QVariantMap _brandGlow;
  QVariantMap _secondaryGlow;
  QVariantMap _barGradient;
  QVariantMap _panelGradient;
  QVariantMap _railGradient;
  QVariantMap _heroGradient;
  QVariantMap _accentGradient;
  QVariantMap _outgoingBubbleGradient;
};

// Single values that QML reads by name, taken from a map and not from a struct. The compiler
// therefore cannot check the names on the way in: looking up a missing key in a QVariantMap gives
// an invalid QVariant, which converts to an invalid colour or an empty map or list.
class ThemeHelpersQml : public QObject {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(QColor onBrandAccent READ onBrandAccent NOTIFY changed FINAL)
  Q_PROPERTY(QColor onBrandContainer READ onBrandContainer NOTIFY changed FINAL)
  Q_PROPERTY(QColor unreadBadgeForeground READ unreadBadgeForeground NOTIFY changed FINAL)
  Q_PROPERTY(QColor unreadBadgeBackground READ unreadBadgeBackground NOTIFY changed FINAL)
  Q_PROPERTY(QColor outgoingBubbleShadowColor READ outgoingBubbleShadowColor NOTIFY changed FINAL)
  Q_PROPERTY(QColor outgoingBubbleBorderColor READ outgoingBubbleBorderColor NOTIFY changed FINAL)
  Q_PROPERTY(QColor selectedListCardOutlineColor READ selectedListCardOutlineColor NOTIFY changed FINAL)
  Q_PROPERTY(QColor selectedListControlFillColor READ selectedListControlFillColor NOTIFY changed FINAL)
  Q_PROPERTY(QVariantMap selectedListCardGradient READ selectedListCardGradient NOTIFY changed FINAL)
  Q_PROPERTY(QVariantList selectedListCardShadows READ selectedListCardShadows NOTIFY changed FINAL)
  Q_PROPERTY(QVariantList selectedListControlShadows READ selectedListControlShadows NOTIFY changed FINAL)

 public:
  using QObject::QObject;
  // The helpers by name, as AppTheme::helpers gives them.
  void set(const QVariantMap &helpers);

  // Each getter returns its own typed field, so reading a helper costs no lookup by name. A new
  // helper needs its key in the map, a field, a getter and a property.
  QColor onBrandAccent() const { return _onBrandAccent; }
  QColor onBrandContainer() const { return _onBrandContainer; }
  QColor unreadBadgeForeground() const { return _unreadBadgeForeground; }
  QColor unreadBadgeBackground() const { return _unreadBadgeBackground; }
  QColor outgoingBubbleShadowColor() const { return _outgoingBubbleShadowColor; }
  QColor outgoingBubbleBorderColor() const { return _outgoingBubbleBorderColor; }
  QColor selectedListCardOutlineColor() const { return _selectedListCardOutlineColor; }
  QColor selectedListControlFillColor() const { return _selectedListControlFillColor; }
  QVariantMap selectedListCardGradient() const { return _selectedListCardGradient; }
  // A list, so a card can carry several shadows or, when the list is empty, none.
  QVariantList selectedListCardShadows() const { return _selectedListCardShadows; }
  QVariantList selectedListControlShadows() const { return _selectedListControlShadows; }

 signals:
  // Belongs after all the fields below have been assigned; one emission announces the colours, the
  // gradient and both shadow lists.
  void changed();

 private:
  // Until set() has run, the colours here are default-constructed and thus invalid, and the map
  // and lists are empty.
  QColor _onBrandAccent;
  QColor _onBrandContainer;
  QColor _unreadBadgeForeground;
  QColor _unreadBadgeBackground;
  QColor _outgoingBubbleShadowColor;
  QColor _outgoingBubbleBorderColor;
  QColor _selectedListCardOutlineColor;
  QColor _selectedListControlFillColor;
  QVariantMap _selectedListCardGradient;
  QVariantList _selectedListCardShadows;
  QVariantList _selectedListControlShadows;
};
