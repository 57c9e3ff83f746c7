import QtQuick
import Ravovod

// One quick filter of the filter bar: icon tile, label and count badge; the selected look,
// and a short 1.03 scale while the filter just chosen is highlighted.
Rectangle {
    id: button
    property var filter: ({})
    property bool pulsing: false
    readonly property bool selected: !!filter.selected
    signal tapped()

    objectName: "quickFilter_" + (filter.value || "")
    height: 40
    radius: 12
    color: AppTheme.withAlpha(AppTheme.colors.onSurface, 0.03)
    border.width: 1
    border.color: AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.6)
    scale: pulsing ? 1.03 : 1.0
    Behavior on scale { NumberAnimation { duration: 220; easing.type: Easing.OutCubic } }
    Behavior on border.color { ColorAnimation { duration: 180 } }

    GradientBox {
        anchors.fill: parent
        visible: button.selected
        radius: 12
        gradient: AppTheme.helpers.selectedListCardGradient
        borderColor: AppTheme.helpers.selectedListCardOutlineColor
        borderWidth: 1.05
    }
    Rectangle {
        id: tile
        x: 6
        anchors.verticalCenter: parent.verticalCenter
        width: 26
        height: 26
        radius: 8
        color: button.selected ? AppTheme.helpers.selectedListControlFillColor : AppTheme.withAlpha(AppTheme.colors.onSurface, 0.05)
        ChatGlyph {
            anchors.centerIn: parent
            name: button.filter.icon || ""
            size: 16
            color: button.selected ? AppTheme.colors.primary : AppTheme.colors.onSurfaceVariant
        }
    }
    Text {
        objectName: "quickFilterLabel"
        anchors.left: tile.right
        anchors.leftMargin: 6
        anchors.right: badge.visible ? badge.left : parent.right
        anchors.rightMargin: 6
        anchors.verticalCenter: parent.verticalCenter
        text: button.filter.label || ""
        textFormat: Text.PlainText
        elide: Text.ElideRight
        maximumLineCount: 1
        // A longer label (English) gives up a little size before it is cut.
        fontSizeMode: Text.HorizontalFit
        minimumPixelSize: 10
        color: AppTheme.colors.onSurface
        font.family: AppTheme.fontFamily
        font.pixelSize: 13
        font.weight: button.selected ? Font.ExtraBold : Font.Bold
    }
    ConversationCountBadge {
        id: badge
        objectName: "quickFilterBadge"
        anchors.right: parent.right
        anchors.rightMargin: 6
        anchors.verticalCenter: parent.verticalCenter
        visible: (button.filter.badge || "") !== ""
        text: button.filter.badge || ""
        selected: button.selected
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: button.tapped()
    }
    HoverTip { id: tip; text: tip.hovered ? button.filter.tooltip || "" : ""; delayMs: 360 }
}
