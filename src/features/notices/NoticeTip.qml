pragma Singleton

import QtQuick
import Ravovod

// The notice buttons' one tooltip: the button the pointer is over shows its tip here, placed
// against that button, so a list of cards carries no tooltip objects of its own (a holder, a
// hover handler and a loader in each of its buttons). It is made when the pointer comes onto
// a button with a tip and shows after `delayMs`, as HoverTip's does; a menu or dialog opening
// over the window takes it away until the pointer leaves that button.
//
// A singleton of this module that named the module's own types would be loaded before them
// and after them at once (every file of the module depends on its singletons), so the tip's
// type is found by its address and the buttons are plain items here.
QtObject {
    id: hub

    // How long the pointer rests on a button before its tip shows.
    property int delayMs: 500
    // The shown tip and its button, or null; the tip is the button's child, so it goes with
    // a button that goes.
    property QtObject _tip: null
    property Item _owner: null
    // The button a menu or dialog took the tip from, until the pointer leaves it.
    property Item _dismissed: null
    property Component _maker: null

    // The pointer came onto `button`, whose tip is `text`.
    function enter(button: Item, text: string) {
        hub._close();
        if (text === "" || button === hub._dismissed) return;
        if (hub._maker === null)
            hub._maker = Qt.createComponent("qrc:/qt/qml/Ravovod/core/qml_primitives/ThemedToolTip.qml");
        hub._tip = hub._maker.createObject(button, { parent: button, text: text, objectName: "hoverTip",
                                                     delay: hub.delayMs, visible: true });
        hub._owner = button;
    }
    // `button` was pressed: its tip goes until the pointer leaves it (the press opens a
    // dropdown or a menu, which the tip would stand over).
    function press(button: Item) {
        if (hub._owner !== button) return;
        hub._dismissed = button;
        hub._close();
    }
    // The pointer left `button`.
    function leave(button: Item) {
        if (hub._dismissed === button) hub._dismissed = null;
        if (hub._owner === button) hub._close();
    }
    function _close() {
        if (hub._tip !== null) hub._tip.destroy();
        hub._tip = null;
        hub._owner = null;
    }

    property Connections _overlays: Connections {
        target: OverlayTracker
        function onOpened() {
            if (hub._tip === null) return;
            hub._dismissed = hub._owner;
            hub._close();
        }
    }
}
