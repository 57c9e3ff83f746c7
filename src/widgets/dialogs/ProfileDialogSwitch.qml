import QtQuick
import Ravovod

// An on/off switch of the preferences tab; `toggled(on)` reports the operator's change.
Item {
    id: sw

    property bool checked: false
    property bool enabled: true
    signal toggled(bool on)

    implicitWidth: 46
    implicitHeight: 26
    opacity: enabled ? 1 : 0.5

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: sw.checked ? AppTheme.colors.primary : AppTheme.withAlpha(AppTheme.colors.onSurfaceVariant, 0.25)
        Behavior on color { ColorAnimation { duration: 120 } }
    }
    Rectangle {
        width: 20
        height: 20
        radius: 10
        y: 3
        x: sw.checked ? sw.width - width - 3 : 3
        color: "white"
        Behavior on x { NumberAnimation { duration: 120; easing.type: Easing.OutCubic } }
    }
    MouseArea {
        anchors.fill: parent
        enabled: sw.enabled
        cursorShape: Qt.PointingHandCursor
        onClicked: sw.toggled(!sw.checked)
    }
    function toggle() { sw.toggled(!sw.checked); }
}
