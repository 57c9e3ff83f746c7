import QtQuick
import Ravovod

// A count badge: the theme's red unread pill by default ("99+" is worked out by the
// caller); the compact variant is slightly smaller.
Rectangle {
    id: pill
    // Straight to the label: a list row hands a new count on every reuse, and a property
    // declared here would keep a script copy of each.
    property alias text: label.text
    property bool compact: false
    property color fill: AppTheme.helpers.unreadBadgeBackground
    property color ink: AppTheme.helpers.unreadBadgeForeground
    readonly property real minSize: compact ? 16 : 18

    height: minSize
    width: Math.max(minSize, label.implicitWidth + (compact ? 8 : 10))
    radius: height / 2
    color: fill
    border.width: 1.5
    border.color: AppTheme.colors.surface

    Text {
        id: label
        objectName: "pillText"
        anchors.centerIn: parent
        textFormat: Text.PlainText
        color: pill.ink
        font.family: AppTheme.fontFamily
        font.pixelSize: pill.compact ? 10 : 11
        font.weight: Font.Bold
    }
}
