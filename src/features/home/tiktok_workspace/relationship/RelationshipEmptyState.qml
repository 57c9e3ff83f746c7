import QtQuick
import Ravovod

// The section's notice in place of a list: an icon, a title and a short message, centred.
Item {
    id: empty
    objectName: "relationshipEmptyState"

    property string icon: "chat"
    property string title: ""
    property string message: ""

    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - 24, 360)
        spacing: 8
        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 44
            height: 44
            radius: 22
            color: AppTheme.withAlpha(AppTheme.colors.primary, 0.10)
            RelationshipGlyph {
                anchors.centerIn: parent
                name: empty.icon
                size: 22
                color: AppTheme.colors.primary
            }
        }
        Text {
            objectName: "relationshipEmptyTitle"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: empty.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: AppTheme.colors.onSurface
            font.family: AppTheme.fontFamily
            font.pixelSize: 14
            font.weight: Font.DemiBold
        }
        Text {
            objectName: "relationshipEmptyMessage"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: empty.message
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: AppTheme.colors.onSurfaceVariant
            font.family: AppTheme.fontFamily
            font.pixelSize: 12
        }
    }
}
