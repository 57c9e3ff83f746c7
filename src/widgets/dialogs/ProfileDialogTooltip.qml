import QtQuick
import Ravovod

// A small hover label under its parent control.
Rectangle {
    id: tip
    property bool shown: false
    property string text: ""

    visible: shown && text.length > 0
    z: 10
    anchors.top: parent.bottom
    anchors.topMargin: 6
    anchors.horizontalCenter: parent.horizontalCenter
    width: label.implicitWidth + 16
    height: label.implicitHeight + 8
    radius: 6
    color: AppTheme.colors.inverseSurface
    Text {
        id: label
        anchors.centerIn: parent
        text: tip.text
        color: AppTheme.colors.onInverseSurface
        font.family: AppTheme.fontFamily
        font.pixelSize: 12
        textFormat: Text.PlainText
    }
}
