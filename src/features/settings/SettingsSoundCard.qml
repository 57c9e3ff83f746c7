import QtQuick
import Ravovod

// One notification sound: its label (semi-bold when current), its description, the preview
// button and the select mark ("当前提示音" when current, then not tappable; "设为提示音"
// otherwise).
Rectangle {
    id: card
    property string key: ""
    property string label: ""
    property string description: ""
    property bool current: false
    // Off while a test or preview is on its way, and in windows that raise no notifications.
    property bool canPreview: true
    signal chosen()
    signal previewed()

    height: 52
    radius: 10
    color: current ? AppTheme.withAlpha(AppTheme.colors.primary, 0.08) : "transparent"
    Column {
        x: 12
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width - 96
        Text {
            text: card.label
            color: AppTheme.colors.onSurface
            font.family: AppTheme.fontFamily
            font.pixelSize: 13
            font.weight: card.current ? Font.DemiBold : Font.Normal
        }
        Text {
            width: parent.width
            text: card.description
            color: AppTheme.colors.onSurfaceVariant
            font.family: AppTheme.fontFamily
            font.pixelSize: 11
            elide: Text.ElideRight
        }
    }
    Item {
        objectName: "soundPreview"
        anchors.right: select.left
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        width: 28
        height: 28
        enabled: card.canPreview
        opacity: enabled ? 1 : 0.4
        Rectangle {
            anchors.fill: parent
            radius: 14
            color: AppTheme.colors.primary
            opacity: previewArea.containsMouse ? 0.1 : 0
        }
        AppIcon {
            anchors.centerIn: parent
            name: "play"
            size: 18
            color: AppTheme.colors.primary
        }
        MouseArea {
            id: previewArea
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: card.previewed()
        }
        HoverTip { text: qsTr("预览") }
    }
    Rectangle {
        id: select
        objectName: "soundSelect"
        anchors.right: parent.right
        anchors.rightMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        width: 18
        height: 18
        radius: 9
        color: card.current ? AppTheme.colors.primary : "transparent"
        border.width: card.current ? 0 : 2
        border.color: AppTheme.colors.outline
        MouseArea {
            anchors.fill: parent
            anchors.margins: -8
            enabled: !card.current
            cursorShape: Qt.PointingHandCursor
            onClicked: card.chosen()
        }
        HoverTip { text: card.current ? qsTr("当前提示音") : qsTr("设为提示音") }
    }
}
