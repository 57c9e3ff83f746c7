import QtQuick
import Ravovod

// The heart reactions under a bubble: filled on the primary container when the account
// liked the message, an outline otherwise; the count beside it when above one ("99+").
// A tap toggles the account's heart.
Rectangle {
    id: badge
    objectName: "messageHeartBadge"

    property MessageRowState rowState: null
    readonly property bool reacted: rowState !== null && rowState.reactedByMe
    readonly property string countText: rowState ? rowState.heartCountText : ""

    width: row.implicitWidth + 14
    height: 24
    radius: 12
    color: reacted ? AppTheme.colors.primaryContainer : AppTheme.colors.surfaceContainerHighest
    Accessible.role: Accessible.Button
    Accessible.name: rowState ? rowState.heartTooltip : ""

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 4
        MessageGlyph {
            id: heart
            objectName: "messageHeartIcon"
            anchors.verticalCenter: parent.verticalCenter
            name: badge.reacted ? "heart_filled" : "heart"
            size: 14
            color: badge.reacted ? AppTheme.colors.primary : AppTheme.colors.onSurfaceVariant
            onNameChanged: swap.restart()
            SequentialAnimation {
                id: swap
                ParallelAnimation {
                    NumberAnimation { target: heart; property: "scale"; from: 0.6; to: 1; duration: 180; easing.type: Easing.OutBack }
                    NumberAnimation { target: heart; property: "opacity"; from: 0; to: 1; duration: 180; easing.type: Easing.OutCubic }
                }
            }
        }
        Text {
            objectName: "messageHeartCount"
            anchors.verticalCenter: parent.verticalCenter
            visible: badge.countText !== ""
            text: badge.countText
            color: badge.reacted ? AppTheme.colors.primary : AppTheme.colors.onSurfaceVariant
            font.family: AppTheme.fontFamily
            font.pixelSize: 11
            font.weight: Font.DemiBold
        }
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: if (badge.rowState) badge.rowState.toggleReaction()
    }
    HoverTip {
        text: badge.rowState ? badge.rowState.heartTooltip : ""
        delayMs: 300
    }
}
