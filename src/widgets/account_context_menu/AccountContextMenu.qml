import QtQuick
import Ravovod

// The account context menu, placed once over the window.
Item {
    id: root
    objectName: "accountContextMenu"
    anchors.fill: parent
    readonly property bool isOpen: _open
    property bool _open: false
    property var _account
    property var _callbacks

    function show(account, position, callbacks) {
        _account = account
        _callbacks = callbacks || ({})
        _open = true
    }
    function close() { _open = false }
}
