import QtQuick
import Ravovod

// The workspace without the permission to view messages: a lock in the error colour, the
// title and the message, centred, at most 420 px wide.
Item {
    id: permission
    objectName: "tiktokPermissionState"

    property string title: ""
    property string message: ""

    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 420)
        spacing: 14
        AppIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "lock"
            size: 56
            strokeWidth: 1.5
            color: AppTheme.colors.error
        }
        Text {
            objectName: "permissionTitle"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: permission.title
            textFormat: Text.PlainText
            font.family: AppTheme.fontFamily
            font.pixelSize: 18
            font.weight: Font.DemiBold
            color: AppTheme.colors.onSurface
        }
        Text {
            objectName: "permissionMessage"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: permission.message
            textFormat: Text.PlainText
            font.family: AppTheme.fontFamily
            font.pixelSize: 13
            color: AppTheme.colors.onSurfaceVariant
        }
    }
}
