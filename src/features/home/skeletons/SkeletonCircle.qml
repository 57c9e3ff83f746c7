import QtQuick
import Ravovod

// A placeholder disc of diameter `size` in the fill colour.
Rectangle {
    property real size: 36
    width: size
    height: size
    radius: size / 2
    color: AppTheme.over(AppTheme.withAlpha(AppTheme.colors.onSurface, AppTheme.isDark ? 0.12 : 0.06),
                         AppTheme.colors.surfaceContainerHighest)
}
