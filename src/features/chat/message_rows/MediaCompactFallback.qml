import QtQuick
import Ravovod

// What a picture or video shows when the bubble is too narrow for it: nothing below 24 px,
// the icon from 24 px, the icon and the label from 72 px.
Item {
    id: fallback
    objectName: "messageMediaCompact"
    property bool sticker: false
    property real boxWidth: 0
    property string label: ""

    readonly property bool showsIcon: isFinite(boxWidth) && boxWidth >= 24
    readonly property bool showsLabel: showsIcon && boxWidth >= 72
    implicitWidth: showsIcon ? boxWidth : 0
    implicitHeight: showsIcon ? 24 : 0
    width: implicitWidth
    height: implicitHeight

    Row {
        visible: fallback.showsIcon
        spacing: 6
        anchors.verticalCenter: parent.verticalCenter
        MediaGlyph {
            anchors.verticalCenter: parent.verticalCenter
            name: fallback.sticker ? "sticker" : "image"
            size: 18
            color: AppTheme.colors.onSurfaceVariant
        }
        Text {
            objectName: "messageMediaCompactLabel"
            visible: fallback.showsLabel
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, fallback.boxWidth - 24)
            text: fallback.label !== "" ? fallback.label
                  : (fallback.sticker ? qsTr("表情") : qsTr("图片"))
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: AppTheme.colors.onSurfaceVariant
            font.family: AppTheme.fontFamily
            font.pixelSize: 12
            font.weight: Font.Medium
        }
    }
}
