import QtQuick
import Ravovod

// One row of the message list: the day separator when the row starts a new day, the
// unread divider when it sits above this message, and the message as plain text (the
// operator's own on the right, with its delivery state).
Column {
    id: row

    required property int index
    required property string messageId
    required property string content
    required property bool isMe
    required property string status
    required property string senderName
    property ChatWorkspaceState ws: null
    property bool english: false

    objectName: "chatMessageRow_" + messageId
    spacing: 6
    bottomPadding: 12

    readonly property string dayLabel: ws ? (ws.dayRevision, ws.english, ws.daySeparatorLabel(index)) : ""
    readonly property bool unreadAbove: ws !== null && ws.unreadMarkerIndex === index

    function statusText(s) {
        switch (s) {
        case "sending": return row.english ? "Sending" : "发送中";
        case "failed": return row.english ? "Failed" : "发送失败";
        case "pending": return row.english ? "Awaiting confirmation" : "待确认";
        case "unknown": return row.english ? "Unconfirmed" : "未确认";
        case "read": return row.english ? "Read" : "已读";
        default: return row.english ? "Sent" : "已发送";
        }
    }

    Item {
        objectName: "chatDaySeparator"
        visible: row.dayLabel !== ""
        width: row.width
        height: visible ? 26 : 0
        Rectangle {
            anchors.centerIn: parent
            width: dayText.implicitWidth + 20
            height: 22
            radius: 11
            color: AppTheme.withAlpha(AppTheme.colors.onSurface, AppTheme.isDark ? 0.10 : 0.06)
            Text {
                id: dayText
                objectName: "chatDaySeparatorText"
                anchors.centerIn: parent
                text: row.dayLabel
                color: AppTheme.colors.onSurfaceVariant
                font.family: AppTheme.fontFamily
                font.pixelSize: 11
            }
        }
    }

    Item {
        objectName: "chatUnreadDivider"
        visible: row.unreadAbove
        width: row.width
        height: visible ? 24 : 0
        Rectangle {
            anchors.left: parent.left
            anchors.leftMargin: 14
            anchors.right: dividerPill.left
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            height: 1
            color: AppTheme.withAlpha(AppTheme.colors.primary, 0.5)
        }
        Rectangle {
            id: dividerPill
            anchors.centerIn: parent
            width: dividerText.implicitWidth + 18
            height: 20
            radius: 10
            color: AppTheme.withAlpha(AppTheme.colors.primary, 0.12)
            Text {
                id: dividerText
                objectName: "chatUnreadDividerText"
                anchors.centerIn: parent
                text: row.ws ? row.ws.unreadMarkerText : ""
                color: AppTheme.colors.primary
                font.family: AppTheme.fontFamily
                font.pixelSize: 11
                font.weight: Font.DemiBold
            }
        }
        Rectangle {
            anchors.left: dividerPill.right
            anchors.leftMargin: 8
            anchors.right: parent.right
            anchors.rightMargin: 14
            anchors.verticalCenter: parent.verticalCenter
            height: 1
            color: AppTheme.withAlpha(AppTheme.colors.primary, 0.5)
        }
    }

    Item {
        width: row.width
        height: bubble.height + (statusLine.visible ? statusLine.height + 2 : 0)
        Rectangle {
            id: bubble
            objectName: "chatMessageBubble"
            x: row.isMe ? parent.width - width - 14 : 14
            width: Math.min(body.implicitWidth + 24, parent.width * 0.72)
            height: body.implicitHeight + 16
            radius: 14
            color: row.isMe ? AppTheme.colors.primary
                            : (AppTheme.isDark ? AppTheme.colors.surfaceContainerHigh : AppTheme.colors.surface)
            border.width: row.isMe ? 0 : 1
            border.color: AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.6)
            Text {
                id: body
                objectName: "chatMessageText"
                x: 12
                y: 8
                width: Math.min(implicitWidth, bubble.parent.width * 0.72 - 24)
                text: row.content
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: row.isMe ? AppTheme.colors.onPrimary : AppTheme.colors.onSurface
                font.family: AppTheme.fontFamily
                font.pixelSize: 14
                lineHeight: 1.25
            }
        }
        Text {
            id: statusLine
            objectName: "chatMessageStatus"
            visible: row.isMe
            anchors.right: bubble.right
            anchors.top: bubble.bottom
            anchors.topMargin: 2
            text: row.statusText(row.status)
            color: row.status === "failed" ? AppTheme.colors.error : AppTheme.colors.onSurfaceVariant
            font.family: AppTheme.fontFamily
            font.pixelSize: 11
        }
    }
}
