pragma ComponentBehavior: Bound

import QtQuick
import Ravovod

// A notice button that can be busy (a refresh, a send): while busy its icon's place shows a
// progress ring, made only then. The icon keeps its place at the ring's size, so the label
// stands where it stood beside the ring.
NoticeButton {
    id: busyButton

    property bool busy: false

    glyph.visible: busy || icon.length > 0
    glyph.name: busy ? "" : icon
    glyph.size: busy ? 14 : iconSize

    BoundLoader {
        parent: busyButton.glyph
        anchors.fill: parent
        active: busyButton.busy
        sourceComponent: Spinner {
            width: 14
            height: 14
            strokeWidth: 2
            color: busyButton._fg
        }
    }
}
