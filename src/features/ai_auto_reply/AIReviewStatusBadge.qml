import QtQuick
import Ravovod

// A pill with an icon and a label on one line, in a tone.
Rectangle {
    id: badge
    property string icon: ""
    property string label: ""
    property string tone: "neutral"
    property bool compact: false

    AIReviewToneColors { id: colors; tone: badge.tone }

    implicitWidth: row.implicitWidth + (compact ? 12 : 16)
    implicitHeight: compact ? 22 : 24
    radius: height / 2
    color: colors.background
    border.width: 1
    border.color: colors.border

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 4
        AIReviewGlyph {
            anchors.verticalCenter: parent.verticalCenter
            name: badge.icon
            size: badge.compact ? 12 : 14
            strokeWidth: 2.2
            color: colors.foreground
            visible: badge.icon !== ""
        }
        Text {
            objectName: "statusBadgeLabel"
            anchors.verticalCenter: parent.verticalCenter
            text: badge.label
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            color: colors.foreground
            font.family: AppTheme.fontFamily
            font.pixelSize: badge.compact ? 11 : 12
            font.weight: Font.DemiBold
        }
    }
}
