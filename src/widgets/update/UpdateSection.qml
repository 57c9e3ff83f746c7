import QtQuick
import Ravovod

// A titled section of the update dialog's body.
Column {
    id: section
    property string title: ""
    default property alias content: inner.data
    width: parent ? parent.width : 0
    spacing: 8
    Text {
        text: section.title
        color: AppTheme.colors.onSurface
        font.family: AppTheme.fontFamily
        font.pixelSize: 15
        font.weight: Font.Bold
    }
    Column {
        id: inner
        width: parent.width
        spacing: 6
    }
}
