import QtQuick
import Ravovod

// What a view or panel shows until the work that builds it lands: its glyph at half
// strength, its name and a plain note that it is not available yet. It pretends nothing.
Item {
    id: placeholder

    property string icon: ""
    property string title: ""
    property string note: ""

    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 360)
        spacing: 0

        Rectangle {
            width: 80
            height: 80
            radius: 24
            anchors.horizontalCenter: parent.horizontalCenter
            color: AppTheme.withAlpha(AppTheme.colors.primary, 0.08)
            AppIcon {
                anchors.centerIn: parent
                size: 36
                name: placeholder.icon
                color: AppTheme.withAlpha(AppTheme.colors.primary, 0.5)
            }
        }
        Item { width: 1; height: 24 }
        Text {
            objectName: "placeholderTitle"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: placeholder.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 16
            font.weight: Font.DemiBold
            color: AppTheme.colors.onSurface
        }
        Item { width: 1; height: 12 }
        Text {
            objectName: "placeholderNote"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: placeholder.note
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 13
            color: AppTheme.colors.onSurfaceVariant
        }
    }
}
