pragma ComponentBehavior: Bound
import QtQuick
import Ravovod

// A hover tooltip for the item it fills, in the theme's look: shown after the pointer rests
// `delayMs` on it. A press on the item, or a menu or dialog opening over the window, dismisses
// it until the pointer leaves the item. The popup is only made while the pointer is over the item, so a long
// list of cards carries no tooltip objects.
Item {
    id: tipHost
    anchors.fill: parent

    property string text: ""
    property int delayMs: 500
    // How long the tip stays once shown; -1 keeps it while the pointer rests.
    property int timeoutMs: -1
    readonly property bool hovered: hover.hovered
    // The pointer's shape over the item: a button that shows a tip takes its hover from
    // here instead of a handler of its own.
    property alias cursorShape: hover.cursorShape
    readonly property bool tipShown: _tipVisible
    property bool _dismissed: false
    // Whether the tip shows, told by the tip itself (it lives in a loader within a loader).
    property bool _tipVisible: false

    HoverHandler {
        id: hover
        onHoveredChanged: if (!hovered) tipHost._dismissed = false
    }
    // A press on the item (a button that opens a dropdown, a menu) dismisses the tip too, so
    // that it does not stay over what the press opened. Passive: the item still gets the press.
    PointHandler {
        acceptedButtons: Qt.AllButtons
        onActiveChanged: if (active) tipHost._dismissed = true
    }

    // Made while the pointer is over the item (until a menu or dialog opens over the window):
    // the watch on the overlays lives here too, so the many items the pointer is not over
    // carry no tooltip objects at all.
    BoundLoader {
        anchors.fill: parent
        active: hover.hovered && !tipHost._dismissed
        visible: active
        sourceComponent: Item {
            Connections {
                target: OverlayTracker
                function onOpened() { tipHost._dismissed = true; }
            }
            // The tip is placed against this loader: it spans the item, so a tip that has
            // no room above the item (a title bar at the window's top) flips below the item
            // instead of landing on it, where it would take the item's clicks.
            BoundLoader {
                anchors.fill: parent
                active: tipHost.text !== ""
                sourceComponent: ThemedToolTip {
                    objectName: "hoverTip"
                    visible: true
                    delay: tipHost.delayMs
                    timeout: tipHost.timeoutMs
                    text: tipHost.text
                    onVisibleChanged: tipHost._tipVisible = visible
                    Component.onCompleted: tipHost._tipVisible = visible
                    Component.onDestruction: tipHost._tipVisible = false
                }
            }
        }
    }
}
