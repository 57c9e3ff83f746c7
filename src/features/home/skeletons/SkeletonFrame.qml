import QtQuick
import Ravovod

// A placeholder frame: a box in a theme colour with a 1 px border in outlineVariant at
// `borderAlpha`, drawn like the frame of the real card it stands for.
Rectangle {
    property real borderAlpha: 0.16
    color: AppTheme.colors.surfaceContainerLow
    border.width: 1
    border.color: AppTheme.withAlpha(AppTheme.colors.outlineVariant, borderAlpha)
}
