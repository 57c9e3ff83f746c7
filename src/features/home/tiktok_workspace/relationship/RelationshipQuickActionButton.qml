import QtQuick
import QtQuick.Controls
import Ravovod

// The quick action of a member row (and of the add-conversation search): at least 34 high;
// "继续聊"/"Resume" with a conversation, else `label` or "私信"/"DM"; while `loading` a small
// ring with "打开中"/"Opening" or "创建中"/"Creating", cross-faded over 220 ms, and no
// pointer input. Disabled with a reason, hovering shows the reason after 300 ms.
Rectangle {
    id: button
    objectName: "relationshipQuickAction"

    property bool hasConversation: false
    property bool loading: false
    property bool enabledAction: true
    property string disabledReason: ""
    property string label: ""
    signal tapped()

    readonly property string text: loading ? (hasConversation ? qsTr("打开中") : qsTr("创建中"))
                                           : hasConversation ? qsTr("继续聊")
                                           : label.trim() !== "" ? label : qsTr("私信")
    readonly property bool active: enabledAction && !loading

    implicitWidth: 92
    implicitHeight: 34
    radius: 17
    color: !enabledAction && !loading ? AppTheme.withAlpha(AppTheme.colors.onSurface, 0.08)
         : hasConversation ? AppTheme.withAlpha(AppTheme.colors.primary, 0.12) : AppTheme.colors.primary
    border.width: hasConversation ? 1 : 0
    border.color: AppTheme.withAlpha(AppTheme.colors.primary, 0.4)
    readonly property color contentColor: !enabledAction && !loading ? AppTheme.withAlpha(AppTheme.colors.onSurface, 0.38)
                                        : hasConversation ? AppTheme.colors.primary : AppTheme.colors.onPrimary

    Item {
        id: idle
        anchors.fill: parent
        opacity: button.loading ? 0 : 1
        scale: button.loading ? 0.94 : 1
        Behavior on opacity { NumberAnimation { duration: 220; easing.type: Easing.OutCubic } }
        Behavior on scale { NumberAnimation { duration: 220; easing.type: Easing.OutCubic } }
        Row {
            anchors.centerIn: parent
            spacing: 4
            width: Math.min(implicitWidth, button.width - 12)
            RelationshipGlyph {
                anchors.verticalCenter: parent.verticalCenter
                name: button.hasConversation ? "chat" : "send"
                size: 14
                color: button.contentColor
            }
            Text {
                objectName: "relationshipQuickActionText"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, button.width - 34)
                text: button.loading ? "" : button.text
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: button.contentColor
                font.family: AppTheme.fontFamily
                font.pixelSize: 12
                font.weight: Font.DemiBold
            }
        }
    }
    Item {
        anchors.fill: parent
        opacity: button.loading ? 1 : 0
        scale: button.loading ? 1 : 0.94
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: 220; easing.type: Easing.OutCubic } }
        Behavior on scale { NumberAnimation { duration: 220; easing.type: Easing.OutCubic } }
        Row {
            anchors.centerIn: parent
            spacing: 4
            Spinner {
                anchors.verticalCenter: parent.verticalCenter
                width: 12
                height: 12
                strokeWidth: 2
                running: button.loading
                color: button.contentColor
            }
            Text {
                objectName: "relationshipQuickActionBusyText"
                anchors.verticalCenter: parent.verticalCenter
                text: button.loading ? button.text : ""
                textFormat: Text.PlainText
                color: button.contentColor
                font.family: AppTheme.fontFamily
                font.pixelSize: 12
            }
        }
    }
    MouseArea {
        id: area
        anchors.fill: parent
        enabled: !button.loading
        hoverEnabled: true
        cursorShape: button.active ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: if (button.active) button.tapped()
    }
    ToolTip.visible: area.containsMouse && !button.enabledAction && !button.loading && button.disabledReason.trim() !== ""
    ToolTip.delay: 300
    ToolTip.text: button.disabledReason
}
