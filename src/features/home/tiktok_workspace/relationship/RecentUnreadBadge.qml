import QtQuick
import Ravovod

// The unread count of a recent row: the number below 100, else "99+", in the unread-badge
// colours, in a pill at least 24 wide. `text` comes from the section's rules.
Rectangle {
    id: badge
    objectName: "recentUnreadBadge"

    property string text: ""

    height: 20
    width: Math.max(24, label.implicitWidth + 12)
    radius: 10
    color: AppTheme.helpers.unreadBadgeBackground

    Text {
        id: label
        objectName: "recentUnreadBadgeText"
        anchors.centerIn: parent
        text: badge.text
        textFormat: Text.PlainText
        color: AppTheme.helpers.unreadBadgeForeground
        font.family: AppTheme.fontFamily
        font.pixelSize: 11
        font.weight: Font.Bold
    }
}
