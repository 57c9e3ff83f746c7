import QtQuick
import Ravovod

// The account detail popover's content; the card's overlay positions and animates it.
Item {
    id: root
    objectName: "accountDetailPopover"
    property var account
}
