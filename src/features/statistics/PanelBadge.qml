import QtQuick
import Ravovod

// A pill at most 220 px wide: a 14 px icon and a one-line label in the badge colour on the
// same colour at 12 %.
Rectangle {
    id: badge
    property string icon: ""
    property string label: ""
    property color tone: AppTheme.colors.primary
    implicitWidth: Math.min(220, row.implicitWidth + 20)
    implicitHeight: 28
    width: implicitWidth
    height: implicitHeight
    radius: height / 2
    color: AppTheme.withAlpha(tone, 0.12)
    Row {
        id: row
        anchors.verticalCenter: parent.verticalCenter
        x: 10
        spacing: 6
        StatsGlyph { name: badge.icon; size: 14; color: badge.tone; anchors.verticalCenter: parent.verticalCenter }
        Text {
            objectName: "panelBadgeLabel"
            width: Math.min(implicitWidth, 220 - 20 - 20)
            text: badge.label
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: 12
            font.weight: Font.DemiBold
            color: badge.tone
            anchors.verticalCenter: parent.verticalCenter
        }
    }
}
