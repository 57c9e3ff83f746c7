import QtQuick
import Ravovod

// A label above one control of a settings section.
Column {
    id: labelled
    property string label: ""
    default property alias content: holder.data
    width: parent ? parent.width : 0
    spacing: 6
    Text {
        text: labelled.label
        color: AppTheme.colors.onSurfaceVariant
        font.family: AppTheme.fontFamily
        font.pixelSize: 13
        font.weight: Font.Medium
        textFormat: Text.PlainText
    }
    Item {
        id: holder
        width: labelled.width
        height: childrenRect.height
    }
}
