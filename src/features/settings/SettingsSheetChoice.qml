pragma ComponentBehavior: Bound
import QtQuick
import Ravovod

// One setting of the system settings sheet: icon, title and a segmented choice.
Rectangle {
    id: choice
    property string iconName: ""
    property string title: ""
    property string value: ""
    property var options: []
    signal chosen(string value)

    implicitHeight: 72
    radius: 14
    color: AppTheme.withAlpha(AppTheme.colors.onSurface, AppTheme.isDark ? 0.04 : 0.025)
    border.width: 1
    border.color: AppTheme.withAlpha(AppTheme.colors.outline, 0.16)

    Rectangle {
        id: tile
        x: 16
        anchors.verticalCenter: parent.verticalCenter
        width: 40
        height: 40
        radius: 12
        color: AppTheme.withAlpha(AppTheme.colors.primary, AppTheme.isDark ? 0.18 : 0.1)
        ProfileDialogIcon {
            anchors.centerIn: parent
            name: choice.iconName
            size: 20
            color: AppTheme.colors.primary
        }
    }
    Text {
        anchors.left: tile.right
        anchors.leftMargin: 12
        anchors.right: segments.left
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        text: choice.title
        color: AppTheme.colors.onSurface
        font.family: AppTheme.fontFamily
        font.pixelSize: 14
        font.weight: Font.Medium
        elide: Text.ElideRight
        textFormat: Text.PlainText
    }
    Rectangle {
        id: segments
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        width: row.implicitWidth + 8
        height: 36
        radius: 10
        color: AppTheme.colors.surfaceContainerHigh
        Row {
            id: row
            anchors.centerIn: parent
            spacing: 2
            Repeater {
                model: choice.options
                delegate: Rectangle {
                    id: seg
                    required property var modelData
                    readonly property bool selected: modelData.value === choice.value
                    objectName: choice.objectName + "_" + modelData.value
                    signal clicked()
                    onClicked: choice.chosen(modelData.value)
                    width: label.implicitWidth + 24
                    height: 28
                    radius: 8
                    color: selected ? AppTheme.colors.primary : (segArea.containsMouse ? AppTheme.withAlpha(AppTheme.colors.onSurface, 0.06) : "transparent")
                    Text {
                        id: label
                        anchors.centerIn: parent
                        text: seg.modelData.label
                        color: seg.selected ? AppTheme.colors.onPrimary : AppTheme.colors.onSurface
                        font.family: AppTheme.fontFamily
                        font.pixelSize: 13
                        font.weight: seg.selected ? Font.DemiBold : Font.Normal
                        textFormat: Text.PlainText
                    }
                    MouseArea {
                        id: segArea
                        anchors.fill: parent
                        hoverEnabled: true
                        cursorShape: Qt.PointingHandCursor
                        onClicked: seg.clicked()
                    }
                }
            }
        }
    }
}
