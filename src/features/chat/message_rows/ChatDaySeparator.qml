pragma ComponentBehavior: Bound
import QtQuick
import Ravovod

// The day's label over the first message of a day: drawn by the message row, or for the
// list's first row by the list's header (see ChatMessageList).
Item {
    id: separator
    property string label: ""

    objectName: "chatDaySeparator"
    visible: label !== ""
    height: visible ? 26 : 0
    // The pill, made only over a message that starts a day: most rows start none.
    BoundLoader {
        anchors.centerIn: parent
        active: separator.label !== ""
        visible: active
        sourceComponent: Rectangle {
            width: dayText.implicitWidth + 20
            height: 22
            radius: 11
            color: AppTheme.withAlpha(AppTheme.colors.onSurface, AppTheme.isDark ? 0.10 : 0.06)
            Text {
                id: dayText
                objectName: "chatDaySeparatorText"
                anchors.centerIn: parent
                text: separator.label
                color: AppTheme.colors.onSurfaceVariant
                font.family: AppTheme.fontFamily
                font.pixelSize: 11
            }
        }
    }
}
