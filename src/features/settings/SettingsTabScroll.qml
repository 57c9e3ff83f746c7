import QtQuick
import Ravovod

// The scroll container of a settings tab: one column of cards.
Flickable {
    id: scroll
    default property alias content: column.data
    // The sheet's model, handed over by the sheet once the tab is made.
    property SettingsSheetModel sheetModel: null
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
