import QtQuick
import Ravovod

// Over a video cover while the player window opens: a dark veil, a light band sweeping
// across every 1100 ms, a pill with a spinner and the label, and a busy bar along the
// bottom edge.
Item {
    id: overlay
    objectName: "videoCardOpeningOverlay"
    property string label: ""
    clip: true

    Rectangle { anchors.fill: parent; color: Qt.rgba(0, 0, 0, 0.46) }

    Rectangle {
        id: band
        width: overlay.width * 0.5
        height: overlay.height * 2
        y: -overlay.height / 2
        rotation: 20
        property real phase
        x: -width + phase * (overlay.width + width * 2)
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: Qt.rgba(1, 1, 1, 0) }
            GradientStop { position: 0.5; color: Qt.rgba(1, 1, 1, 0.16) }
            GradientStop { position: 1; color: Qt.rgba(1, 1, 1, 0) }
        }
        NumberAnimation on phase { from: 0; to: 1; duration: 1100; loops: Animation.Infinite; running: overlay.visible }
    }

    Rectangle {
        id: pill
        anchors.centerIn: parent
        // The label takes what the pill may hold (never more than 240 px, nor the box).
        readonly property real maxLabelWidth: Math.max(0, Math.min(240, overlay.width - 16) - 46)
        width: row.implicitWidth + 24
        height: 34
        radius: 17
        color: Qt.rgba(0, 0, 0, 0.68)
        scale: 0.92
        Component.onCompleted: scale = 1
        Behavior on scale { NumberAnimation { duration: 220; easing.type: Easing.OutCubic } }
        Row {
            id: row
            anchors.centerIn: parent
            spacing: 8
            Spinner { width: 14; height: 14; strokeWidth: 2; color: "white"; anchors.verticalCenter: parent.verticalCenter }
            Text {
                objectName: "videoCardOpeningLabel"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, pill.maxLabelWidth)
                text: overlay.label
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: "white"
                font.family: AppTheme.fontFamily
                font.pixelSize: 12
            }
        }
    }

    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 3
        color: Qt.rgba(1, 1, 1, 0.18)
        Rectangle {
            height: parent.height
            width: parent.width * 0.3
            color: "white"
            property real phase
            x: -width + phase * (parent.width + width)
            NumberAnimation on phase { from: 0; to: 1; duration: 1100; loops: Animation.Infinite; running: overlay.visible }
        }
    }
}
