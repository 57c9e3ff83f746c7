import QtQuick
import Ravovod

// A small dark pill with white text on one line (duration, "TikTok" over a video cover).
Rectangle {
    id: badge
    property string text: ""
    property real maxWidth: 120
    width: Math.min(maxWidth, label.implicitWidth + 12)
    height: 20
    radius: 10
    color: Qt.rgba(0, 0, 0, 0.62)
    Text {
        id: label
        objectName: badge.objectName + "Text"
        anchors.centerIn: parent
        width: Math.min(implicitWidth, badge.maxWidth - 12)
        text: badge.text
        textFormat: Text.PlainText
        elide: Text.ElideRight
        color: "white"
        font.family: AppTheme.fontFamily
        font.pixelSize: 11
        font.weight: Font.DemiBold
    }
}
