import QtQuick
import Ravovod

// A round arrow button of the compact strip on a raised circle; its tooltip after 250 ms.
Rectangle {
    id: arrow
    property string icon: ""
    property string tooltip: ""
    signal clicked()
    width: 30
    height: 30
    radius: 15
    color: AppTheme.colors.surface
    border.width: 1
    border.color: AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.6)
    SoftShadow {
        z: -1
        anchors.fill: parent
        radius: 15
        color: AppTheme.colors.shadow
        strength: AppTheme.isDark ? 0.35 : 0.14
        blur: 8
        offsetY: 2
    }
    ChatGlyph {
        anchors.centerIn: parent
        name: arrow.icon
        size: 20
        color: AppTheme.colors.onSurface
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: arrow.clicked()
    }
    HoverTip { text: arrow.tooltip; delayMs: 250 }
}
