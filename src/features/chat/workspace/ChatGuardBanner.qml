import QtQuick
import QtQuick.Controls.Basic as Basic
import Ravovod

// The DM connection guard's banner: tinted in the guard's tone, the icon (turning while
// the authorization refresh runs), the title, the detail, an indeterminate bar while
// refreshing, and the refresh and retry buttons the guard offers.
Rectangle {
    id: banner
    // The guard's tone on the theme: info secondary, success primary, warning tertiary,
    // error the error colour.
    function toneColorOf(tone) {
        if (tone === "error") return AppTheme.colors.error;
        if (tone === "warning") return AppTheme.colors.tertiary;
        if (tone === "success") return AppTheme.colors.primary;
        return AppTheme.colors.secondary;
    }
    property var guard: ({})
    signal retry()
    signal refresh()

    readonly property string status: String(guard.status || "").toLowerCase()
    readonly property bool refreshing: status === "refreshing"
    readonly property bool line1: status.indexOf("line1_") === 0
    readonly property color toneColor: toneColorOf(guard.tone || "info")

    implicitHeight: column.implicitHeight + 20
    height: visible ? implicitHeight : 0
    radius: 12
    color: AppTheme.withAlpha(toneColor, AppTheme.isDark ? 0.16 : 0.09)
    border.width: 1
    border.color: AppTheme.withAlpha(toneColor, 0.55)
    Behavior on color { ColorAnimation { duration: 220 } }

    Column {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 10
        spacing: 6
        Row {
            width: parent.width
            spacing: 8
            ChatGlyph {
                id: glyph
                anchors.verticalCenter: parent.verticalCenter
                name: banner.guard.icon || ""
                size: 18
                color: banner.toneColor
                RotationAnimation on rotation {
                    running: banner.refreshing && banner.visible
                    from: 0; to: 360; duration: 1400; loops: Animation.Infinite
                }
            }
            Text {
                objectName: banner.objectName + "Title"
                width: parent.width - 26
                anchors.verticalCenter: parent.verticalCenter
                text: banner.guard.title || ""
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: banner.toneColor
                font.family: AppTheme.fontFamily
                font.pixelSize: 13
                font.weight: Font.Bold
            }
        }
        Text {
            objectName: banner.objectName + "Detail"
            width: parent.width
            visible: text !== ""
            text: banner.guard.detail || ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            color: AppTheme.colors.onSurfaceVariant
            font.family: AppTheme.fontFamily
            font.pixelSize: 12
        }
        Basic.ProgressBar {
            width: parent.width
            height: 3
            visible: banner.refreshing
            indeterminate: visible
        }
        Flow {
            width: parent.width
            spacing: 8
            ChatButton {
                objectName: banner.objectName + "Refresh"
                visible: banner.guard.showRefreshButton === true
                filled: true
                accent: banner.toneColor
                text: banner.line1 ? qsTr("刷新线路1授权")
                                   : qsTr("刷新私信连接")
                onClicked: banner.refresh()
            }
            ChatButton {
                objectName: banner.objectName + "Retry"
                visible: banner.guard.showRetryButton === true
                accent: banner.toneColor
                text: banner.line1 ? qsTr("重试线路1连接")
                                   : qsTr("重试连接")
                onClicked: banner.retry()
            }
        }
    }
}
