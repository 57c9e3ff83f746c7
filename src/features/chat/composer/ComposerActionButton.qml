import QtQuick
import QtQuick.Controls.Basic as Basic
import Ravovod

// One action of the composer's row: a square with its icon (a spinner while loading), tinted
// while selected, inert while not enabled.
Item {
    id: button

    property string icon: ""
    property string tooltip: ""
    property real size: 42
    property bool selected: false
    property bool loading: false
    property real progressSize: 18
    signal clicked()

    width: size
    height: size
    opacity: enabled ? 1 : 0.45
    Accessible.role: Accessible.Button
    Accessible.name: tooltip

    Rectangle {
        anchors.fill: parent
        radius: 12
        color: button.selected ? AppTheme.withAlpha(AppTheme.colors.secondaryContainer, 0.72)
                               : (mouse.containsMouse && button.enabled ? AppTheme.withAlpha(AppTheme.colors.onSurface, 0.06)
                                                                        : "transparent")
    }
    ComposerGlyph {
        anchors.centerIn: parent
        visible: !button.loading
        name: button.icon
        size: 20
        color: button.selected ? AppTheme.colors.onSecondaryContainer : AppTheme.colors.onSurfaceVariant
    }
    Basic.BusyIndicator {
        anchors.centerIn: parent
        visible: button.loading
        running: button.loading
        width: button.progressSize
        height: button.progressSize
        padding: 0
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: button.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: if (button.enabled) button.clicked()
    }
    HoverTip {
        text: button.tooltip
        delayMs: 400
    }
}
