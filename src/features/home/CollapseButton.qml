import QtQuick
import Ravovod

// The account sidebar's collapse handle: a 28 px round tile whose chevron turns half a
// turn as the sidebar folds, straddling the sidebar's right edge.
Item {
    id: button

    property bool isCollapsed: false
    signal toggled()

    implicitWidth: 28
    implicitHeight: 28
    Accessible.role: Accessible.Button
    Accessible.name: tip.text

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        scale: tap.pressed ? 0.92 : (hover.hovered ? 1.08 : 1.0)
        Behavior on scale { NumberAnimation { duration: 150 } }
        color: hover.hovered || tap.pressed ? AppTheme.over(AppTheme.withAlpha(AppTheme.colors.primary, 0.14), AppTheme.colors.surface)
                                            : AppTheme.colors.surface
        border.color: AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.7)
        border.width: 1
        AppIcon {
            objectName: "collapseChevron"
            anchors.centerIn: parent
            size: 16
            name: "chevron_left"
            color: AppTheme.colors.primary
            rotation: button.isCollapsed ? 180 : 0
            Behavior on rotation { NumberAnimation { duration: 300; easing.type: Easing.InOutCubic } }
        }
    }
    HoverHandler { id: hover; cursorShape: Qt.PointingHandCursor }
    TapHandler { id: tap; onTapped: button.toggled() }
    // These two texts stay Chinese in both languages.
    HoverTip { id: tip; text: button.isCollapsed ? "展开账号列表" : "折叠账号列表"; delayMs: 500 }
}
