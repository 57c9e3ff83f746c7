import QtQuick
import Ravovod

// A selectable tile: the icon in a round badge, the title, the description (up to two
// lines) and a filled check when selected (an empty circle when not); selected tiles have a
// primary border and a primary-container fill. A tap anywhere calls `tapped`.
Rectangle {
    id: tile
    property string key: ""
    property bool selected: false
    property string icon: ""
    property string title: ""
    property string description: ""
    signal tapped()

    height: 72
    radius: 12
    color: selected ? AppTheme.withAlpha(AppTheme.colors.primaryContainer, AppTheme.isDark ? 0.5 : 0.7) : "transparent"
    border.width: selected ? 2 : 1
    border.color: selected ? AppTheme.colors.primary : AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.8)
    Behavior on color { ColorAnimation { duration: 140 } }

    Rectangle {
        id: badge
        x: 10
        anchors.verticalCenter: parent.verticalCenter
        width: 32
        height: 32
        radius: 16
        color: AppTheme.withAlpha(AppTheme.colors.primary, 0.12)
        ProfileDialogIcon {
            objectName: "optionTileIcon"
            anchors.centerIn: parent
            name: tile.icon
            size: 16
            color: AppTheme.colors.primary
        }
    }
    Column {
        anchors.left: badge.right
        anchors.leftMargin: 10
        anchors.right: mark.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2
        Text {
            width: parent.width
            text: tile.title
            color: AppTheme.colors.onSurface
            font.family: AppTheme.fontFamily
            font.pixelSize: 13
            font.weight: Font.DemiBold
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        Text {
            width: parent.width
            text: tile.description
            color: AppTheme.colors.onSurfaceVariant
            font.family: AppTheme.fontFamily
            font.pixelSize: 11
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
    }
    Rectangle {
        id: mark
        anchors.right: parent.right
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        width: 18
        height: 18
        radius: 9
        color: tile.selected ? AppTheme.colors.primary : "transparent"
        border.width: tile.selected ? 0 : 2
        border.color: AppTheme.colors.outline
        Text {
            anchors.centerIn: parent
            visible: tile.selected
            text: "✓"
            color: AppTheme.colors.onPrimary
            font.pixelSize: 12
            font.bold: true
        }
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: tile.tapped()
    }
}
