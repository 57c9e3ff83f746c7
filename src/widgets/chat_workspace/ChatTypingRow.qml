import QtQuick
import Ravovod

// Shows that the peer is typing.
Row {
    id: row
    objectName: "chatTypingRow"
    property string name: ""
    property bool english: false
    spacing: 6
    height: 24
    Text {
        anchors.verticalCenter: parent.verticalCenter
        text: (row.name.trim() !== "" ? row.name.trim() : (row.english ? "This customer" : "对方"))
              + (row.english ? " is typing…" : " 正在输入…")
        textFormat: Text.PlainText
        color: AppTheme.colors.onSurfaceVariant
        font.family: AppTheme.fontFamily
        font.pixelSize: 12
        font.italic: true
    }
}
