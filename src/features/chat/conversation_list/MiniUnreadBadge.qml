import QtQuick
import Ravovod

// The small unread pill on collapsed rows and compact cards: the count up to 99, else
// "99+". Callers show it only for counts above 0.
Rectangle {
    id: badge
    objectName: "miniUnreadBadge"

    property int count: 0
    property bool compact: false
    readonly property real minSize: compact ? 14 : 16
    readonly property string text: ConversationTexts.unreadBadgeText(count)

    height: minSize
    width: Math.max(minSize, label.implicitWidth + (compact ? 6 : 8))
    radius: height / 2
    color: AppTheme.helpers.unreadBadgeBackground

    Text {
        id: label
        objectName: "miniUnreadBadgeText"
        anchors.centerIn: parent
        text: badge.text
        textFormat: Text.PlainText
        color: AppTheme.helpers.unreadBadgeForeground
        font.family: AppTheme.fontFamily
        font.pointSize: badge.compact ? 9 : 10
        font.weight: Font.Bold
    }
}
