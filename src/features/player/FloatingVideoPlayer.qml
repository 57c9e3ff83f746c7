pragma ComponentBehavior: Bound

import QtQuick
import Ravovod

// The root of a floating player window: the theme of the payload (and of later changes
// in other windows), one stage per payload taken, and the window's toasts and dialogs.
Item {
    id: root
    objectName: "floatingVideoPlayer"

    Binding {
        target: AppTheme
        property: "mode"
        value: PlayerSession.themeMode
    }
    Component.onCompleted: PlayerSession.attachWindow(Window.window)

    // A new model value for every payload: the old stage goes and a new one loads.
    Repeater {
        model: [PlayerSession.stageKey]
        delegate: PlayerStage {
            width: root.width
            height: root.height
            focus: true
            payload: PlayerSession.payload
        }
    }

    ToastOverlay {
        anchors.fill: parent
        z: 2
    }
    DialogOverlay {
        anchors.fill: parent
        z: 1
    }
}
