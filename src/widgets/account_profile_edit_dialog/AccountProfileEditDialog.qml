import QtQuick
import Ravovod

// The account profile editor, placed once over the window.
Item {
    id: root
    objectName: "accountProfileEditDialog"
    anchors.fill: parent
    visible: false
    signal finished(bool saved)
    property var account

    function open(account) {
        root.account = account
        visible = true
    }
}
