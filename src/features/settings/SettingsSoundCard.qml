import QtQuick
import Ravovod

// One notification sound: its label (semi-bold when current), its description and the
// select mark ("当前提示音" when current, then not tappable; "设为提示音" otherwise).
Rectangle {
    id: card
    property string key: ""
    property string label: ""
    property string description: ""
    property bool current: false
    signal chosen()

    height: 52
    radius: 10
    color: current ? AppTheme.withAlpha(AppTheme.colors.primary, 0.08) : "transparent"
    Column {
        x: 12
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width - 60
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
    Rectangle {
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
