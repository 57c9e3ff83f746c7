import QtQuick
import Ravovod

// A pill tinted with its tone's colour: the icon and the one-line label in that colour
// (white in the dark theme). `small` is the compact card's form, its label at most 92 px.
Rectangle {
    id: chip

    property string icon: ""
    property string label: ""
    property string tone: "neutral"
    property bool small: false
    readonly property alias labelItem: labelText

    TikTokTone { id: toneColor; tone: chip.tone }
    readonly property color ink: AppTheme.isDark ? "white" : toneColor.color

    implicitWidth: row.implicitWidth + (small ? 14 : 20)
    implicitHeight: small ? 24 : 30
    radius: height / 2
    color: AppTheme.withAlpha(toneColor.color, AppTheme.isDark ? 0.28 : 0.12)
    border.width: 1
    border.color: AppTheme.withAlpha(toneColor.color, 0.3)

    Row {
        id: row
        anchors.centerIn: parent
        spacing: chip.small ? 4 : 6
        TikTokWorkspaceGlyph {
            anchors.verticalCenter: parent.verticalCenter
            name: chip.icon
            size: chip.small ? 13 : 16
            color: chip.ink
        }
        Text {
            id: labelText
            anchors.verticalCenter: parent.verticalCenter
            text: chip.label
            textFormat: Text.PlainText
            elide: Text.ElideRight
            width: chip.small ? Math.min(implicitWidth, 92) : implicitWidth
            font.family: AppTheme.fontFamily
            font.pixelSize: chip.small ? 11 : 12
            font.weight: Font.DemiBold
            color: chip.ink
        }
    }
}
