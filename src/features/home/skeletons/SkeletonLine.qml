import QtQuick
import Ravovod

// A placeholder bar with round ends, in the placeholders' fill colour; with widthFactor it
// takes that share of its parent's width.
Rectangle {
    property real widthFactor: -1
    width: widthFactor >= 0 && parent ? parent.width * widthFactor : implicitWidth
    radius: height / 2
    color: AppTheme.over(AppTheme.withAlpha(AppTheme.colors.onSurface, AppTheme.isDark ? 0.12 : 0.06),
                         AppTheme.colors.surfaceContainerHighest)
}
