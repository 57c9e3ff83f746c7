import QtQuick
import Ravovod

// The visible body of one group row: its colour dot, "name · state", "Active" (in the group
// colour) while the list is filtered on it, and the count ("99+" above 99). Active rows are
// filled and outlined in the group colour; `pulse` scales the row up a little.
Rectangle {
    id: row
    property var group: ({})
    property bool pulse: false
    signal tapped()

    readonly property color groupColor: group.color || "#FF5B8FF9"
    readonly property bool active: group.active === true

    radius: 10
    color: active ? AppTheme.withAlpha(groupColor, 0.14) : AppTheme.withAlpha(AppTheme.colors.onSurface, 0.025)
    border.width: 1
    border.color: active ? AppTheme.withAlpha(groupColor, 0.7) : AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.4)
    scale: pulse ? 1.03 : 1.0
    Behavior on scale { NumberAnimation { duration: 220; easing.type: Easing.OutCubic } }
    Behavior on color { ColorAnimation { duration: 180 } }

    Rectangle {
        id: dot
        x: 10
        anchors.verticalCenter: parent.verticalCenter
        width: 10
        height: 10
        radius: 5
        color: row.groupColor
    }
    Text {
        objectName: "groupRowTitle"
        anchors.left: dot.right
        anchors.leftMargin: 8
        anchors.right: activeWord.visible ? activeWord.left : count.left
        anchors.rightMargin: 6
        anchors.verticalCenter: parent.verticalCenter
        text: row.group.title || ""
        textFormat: Text.PlainText
        elide: Text.ElideRight
        maximumLineCount: 1
        color: AppTheme.colors.onSurface
        font.family: AppTheme.fontFamily
        font.pixelSize: 12
        font.weight: row.active ? Font.DemiBold : Font.Normal
    }
    Text {
        id: activeWord
        objectName: "groupRowActive"
        visible: row.active
        anchors.right: count.left
        anchors.rightMargin: 6
        anchors.verticalCenter: parent.verticalCenter
        text: qsTr("当前")
        textFormat: Text.PlainText
        color: row.groupColor
        font.family: AppTheme.fontFamily
        font.pixelSize: 11
        font.weight: Font.Bold
    }
    ConversationCountBadge {
        id: count
        objectName: "groupRowCount"
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        text: row.group.countText || "0"
    }
    TapHandler { onTapped: row.tapped() }
}
