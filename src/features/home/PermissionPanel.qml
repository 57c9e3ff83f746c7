import QtQuick
import Ravovod

// A right panel whose permission was withdrawn while it was open: a lock in the error
// colour, the title and the hint.
Item {
    id: panel

    property string title: ""
    property string hint: ""

    Column {
        anchors.centerIn: parent
        width: parent.width - 48
        spacing: 0
        AppIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            size: 48
            name: "lock"
            color: AppTheme.colors.error
        }
        Item { width: 1; height: 16 }
        Text {
            objectName: "permissionPanelTitle"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: panel.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 15
            font.weight: Font.Bold
            color: AppTheme.colors.onSurface
        }
        Item { width: 1; height: 8 }
        Text {
            objectName: "permissionPanelHint"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: panel.hint
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 12
            color: AppTheme.colors.onSurfaceVariant
        }
    }
}
