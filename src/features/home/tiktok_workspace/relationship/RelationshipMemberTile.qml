import QtQuick
import Ravovod

// One member of a relationship tab: picture, name with the quick action, the meta line and
// three chips (follow relation, DM state, status). A tap on a row with a conversation opens
// it (`tapped`); the quick action opens or creates one (`actionTapped`).
Rectangle {
    id: tile
    objectName: "relationshipMemberTile"

    property string name: ""
    property string avatarUrl: ""
    property string metaLine: ""
    property string relationLabel: ""
    property string dmText: ""
    property string dmTone: "neutral"
    property string statusText: ""
    property string statusIcon: "eye"
    property string statusTone: "neutral"
    property bool hasConversation: false
    property bool canAct: false
    property bool busy: false
    property string disabledReason: ""
    signal tapped()
    signal actionTapped()

    implicitHeight: content.implicitHeight + 24
    radius: 16
    color: AppTheme.colors.surface
    border.width: 1
    border.color: AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.5)

    MouseArea {
        anchors.fill: parent
        cursorShape: tile.hasConversation && !tile.busy ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: if (tile.hasConversation && !tile.busy) tile.tapped()
    }

    Row {
        id: content
        x: 12
        y: 12
        width: tile.width - 24
        spacing: 12
        CircleConversationAvatar {
            avatarUrl: tile.avatarUrl
            name: tile.name
            radius: 20
        }
        Column {
            width: content.width - 40 - 12
            spacing: 6
            Item {
                width: parent.width
                height: 34
                Text {
                    objectName: "relationshipMemberName"
                    anchors.left: parent.left
                    anchors.right: action.left
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    text: tile.name
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: AppTheme.colors.onSurface
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 14
                    font.weight: Font.DemiBold
                }
                RelationshipQuickActionButton {
                    id: action
                    anchors.right: parent.right
                    width: Math.min(92, parent.width / 2)
                    hasConversation: tile.hasConversation
                    loading: tile.busy
                    enabledAction: tile.canAct || tile.busy
                    disabledReason: tile.disabledReason
                    onTapped: tile.actionTapped()
                }
            }
            Text {
                objectName: "relationshipMemberMeta"
                width: parent.width
                text: tile.metaLine
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                color: AppTheme.colors.onSurfaceVariant
                font.family: AppTheme.fontFamily
                font.pixelSize: 12
            }
            Flow {
                width: parent.width
                spacing: 6
                RelationshipInfoChip { icon: "people"; text: tile.relationLabel; tone: "neutral" }
                RelationshipInfoChip { icon: "send"; text: tile.dmText; tone: tile.dmTone }
                RelationshipInfoChip {
                    objectName: "relationshipMemberStatus"
                    icon: tile.statusIcon
                    text: tile.statusText
                    tone: tile.statusTone
                }
            }
        }
    }
}
