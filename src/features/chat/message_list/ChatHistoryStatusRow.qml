import QtQuick
import Ravovod

// The first item of the message list: whether older messages are loading, failed, remain
// or are all shown; the failed state with a retry tap.
Item {
    id: row
    // What the history holds: loading, retry, error, more or done; its text; whether a tap
    // asks again.
    property string kind: "done"
    property alias text: statusText.text
    property bool tappable: false
    signal tapped()

    readonly property color tint: kind === "loading" ? AppTheme.colors.primary
                                : (kind === "retry" || kind === "error") ? AppTheme.colors.error
                                : AppTheme.colors.onSurfaceVariant
    // The box's fill for each tint, worked out once rather than at every change of the kind.
    readonly property color _loadingFill: AppTheme.withAlpha(AppTheme.colors.primary, 0.08)
    readonly property color _errorFill: AppTheme.withAlpha(AppTheme.colors.error, 0.08)
    readonly property color _plainFill: AppTheme.withAlpha(AppTheme.colors.onSurfaceVariant, 0.08)
    height: box.height + 12 + 14

    Rectangle {
        id: box
        objectName: "chatHistoryStatus"
        anchors.horizontalCenter: parent.horizontalCenter
        y: 14
        width: Math.min(280, boxRow.implicitWidth + 24)
        height: 28
        radius: 14
        color: row.kind === "loading" ? row._loadingFill
             : (row.kind === "retry" || row.kind === "error") ? row._errorFill : row._plainFill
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
                id: statusText
                objectName: "chatHistoryStatusText"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, 236)
                elide: Text.ElideRight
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
