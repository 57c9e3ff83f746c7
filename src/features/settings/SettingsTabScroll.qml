import QtQuick
import Ravovod

// The scroll container of a settings tab: one column of cards.
Flickable {
    id: scroll
    default property alias content: column.data
    contentHeight: column.implicitHeight + 16
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    ThemedScrollBar.vertical: ThemedScrollBar {}
    Column {
        id: column
        width: scroll.width - 12
        spacing: 14
    }
}
