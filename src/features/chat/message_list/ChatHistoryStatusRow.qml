import QtQuick
import Ravovod

// The first item of the message list: whether older messages are loading, failed, remain
// or are all shown; the failed state with a retry tap.
Item {
    id: row
    // What the history holds: loading, retry, error, more or done; its text; whether a tap
    // asks again.
    property string kind: "done"
    property string text: ""
    property bool tappable: false
    signal tapped()

    readonly property color tint: kind === "loading" ? AppTheme.colors.primary
                                : (kind === "retry" || kind === "error") ? AppTheme.colors.error
                                : AppTheme.colors.onSurfaceVariant
    height: box.height + 12 + 14

    Rectangle {
        id: box
        objectName: "chatHistoryStatus"
        anchors.horizontalCenter: parent.horizontalCenter
        y: 14
        width: Math.min(280, boxRow.implicitWidth + 24)
        height: 28
        radius: 14
        color: AppTheme.withAlpha(row.tint, 0.08)
        Row {
            id: boxRow
            anchors.centerIn: parent
            spacing: 6
            ChatGlyph {
                anchors.verticalCenter: parent.verticalCenter
                name: row.kind === "loading" || row.kind === "retry" ? "refresh"
                    : row.kind === "error" ? "clock" : row.kind === "more" ? "fold" : "done"
                size: 14
                color: row.tint
                RotationAnimation on rotation {
                    running: row.kind === "loading" && row.visible
                    from: 0; to: 360; duration: 900; loops: Animation.Infinite
                }
            }
            Text {
                objectName: "chatHistoryStatusText"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, 236)
                elide: Text.ElideRight
                text: row.text
                textFormat: Text.PlainText
                color: row.tint
                font.family: AppTheme.fontFamily
                font.pixelSize: 12
            }
        }
        MouseArea {
            anchors.fill: parent
            enabled: row.tappable
            cursorShape: enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
            onClicked: row.tapped()
        }
    }
}
