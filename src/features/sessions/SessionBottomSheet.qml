import QtQuick
import Ravovod

// A sheet rising from the bottom over a scrim, rounded at its top corners. With
// `draggable`, its height starts at `startFraction` of the host and follows a drag on its
// handle between `minFraction` and `maxFraction`. A tap on the scrim closes it.
Item {
    id: sheet
    property real startFraction: 0.7
    property real minFraction: 0.5
    property real maxFraction: 0.95
    property bool draggable: false
    property real fraction: startFraction
    default property alias content: body.data
    readonly property real bodyHeight: body.height
    signal closed()

    function close() { sheet.closed() }

    Rectangle {
        objectName: "sheetScrim"
        anchors.fill: parent
        color: AppTheme.withAlpha(AppTheme.colors.scrim, 0.32)
        MouseArea { anchors.fill: parent; onClicked: sheet.close() }
    }
    Rectangle {
        id: panel
        objectName: "sheetPanel"
        width: parent.width
        height: sheet.draggable ? parent.height * sheet.fraction : body.childrenRect.height + 28
        y: parent.height - height
        radius: 20
        color: AppTheme.colors.surfaceContainerLow
        // Square lower corners.
        Rectangle { width: parent.width; height: 20; anchors.bottom: parent.bottom; color: parent.color }
        MouseArea { anchors.fill: parent }  // keeps taps on the sheet off the scrim
        Rectangle {
            objectName: "sheetHandle"
            width: 36
            height: 4
            radius: 2
            anchors.horizontalCenter: parent.horizontalCenter
            y: 8
            color: AppTheme.colors.outlineVariant
            MouseArea {
                enabled: sheet.draggable
                anchors.fill: parent
                anchors.margins: -12
                property real startY: 0
                property real startFraction: 0
                onPressed: (mouse) => { startY = mapToItem(sheet, 0, mouse.y).y; startFraction = sheet.fraction }
                onPositionChanged: (mouse) => {
                    const y = mapToItem(sheet, 0, mouse.y).y
                    const next = startFraction - (y - startY) / Math.max(1, sheet.height)
                    sheet.fraction = Math.max(sheet.minFraction, Math.min(sheet.maxFraction, next))
                }
            }
        }
        Item {
            id: body
            x: 0
            y: 20
            width: parent.width
            height: panel.height - 20
        }
    }
}
