import QtQuick
import Ravovod

// A central view the operator may not see: a large lock, a title and a hint, centred.
Item {
    id: denied

    property string title: ""
    property string hint: ""

    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 420)
        spacing: 14
        AppIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            size: 72
            strokeWidth: 1.4
            name: "lock"
            color: AppTheme.withAlpha(AppTheme.colors.onSurfaceVariant, 0.7)
        }
        Text {
            objectName: "deniedTitle"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: denied.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 18
            font.weight: Font.DemiBold
            color: AppTheme.colors.onSurface
        }
        Text {
            objectName: "deniedHint"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: denied.hint
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 13
            color: AppTheme.colors.onSurfaceVariant
        }
    }
}
