import QtQuick
import Ravovod

// The last row of the message list while the peer is typing.
Item {
    id: row
    objectName: "chatTypingRow"
    property string name: ""
    property string avatarUrl: ""
    height: indicator.implicitHeight
    TypingIndicator {
        id: indicator
        width: row.width
        availableWidth: row.width
        userName: row.name
        avatarUrl: row.avatarUrl
    }
}
