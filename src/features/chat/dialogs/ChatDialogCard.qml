import QtQuick
import Ravovod

// The frame of the chat dialogs: a card at most `maxWidth` wide whose content scrolls when
// the window is too short for it. Children go into a column 24 px inside the edges.
Item {
    id: card

    property real maxWidth: 520
    default property alias content: column.data
    readonly property real _windowWidth: Window.width > 0 ? Window.width : 1280
    readonly property real _windowHeight: Window.height > 0 ? Window.height : 800

    width: Math.min(maxWidth, _windowWidth - 32)
    height: Math.min(column.implicitHeight + 48, _windowHeight - 32)

    SoftShadow {
        anchors.fill: parent
        radius: 28
        strength: AppTheme.isDark ? 0.5 : 0.18
        blur: 26
        offsetY: 8
    }
    Rectangle {
        anchors.fill: parent
        radius: 28
        color: AppTheme.colors.surfaceContainerHigh
    }
    MouseArea { anchors.fill: parent }  // clicks on the card never reach the mask

    Flickable {
        objectName: "chatDialogScroller"
        anchors.fill: parent
        anchors.margins: 24
        contentHeight: column.implicitHeight
        clip: true
        interactive: contentHeight > height
        boundsBehavior: Flickable.StopAtBounds
        Column {
            id: column
            width: parent.width
            spacing: 16
        }
    }
}
