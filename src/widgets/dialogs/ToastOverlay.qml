pragma ComponentBehavior: Bound
import QtQuick
import Ravovod

// The window's toast layer: one short notice near the top (appearing in 350 ms, leaving
// in 250 ms) and any loading notices in the centre over a dimmed, click-proof window.
Item {
    id: overlay
    objectName: "toastOverlay"

    readonly property var _kinds: ({
        "info": { icon: "info", color: "#42A5F5" },
        "success": { icon: "check_circle", color: "#4CAF50" },
        "warning": { icon: "warning", color: "#FFA726" },
        "error": { icon: "error", color: "#EF5350" }
    })
    readonly property var _kind: _kinds[ToastHelper.kind] || _kinds["info"]

    Item {
        id: toast
        objectName: "toastView"
        readonly property bool showing: ToastHelper.showing
        width: Math.min(400, Math.max(200, toastRow.implicitWidth + 40))
        height: Math.max(48, toastRow.implicitHeight + 24)
        x: (overlay.width - width) / 2
        // Vertical alignment -0.8 on a scale from -1 (top) to +1 (bottom).
        y: (overlay.height - height) * 0.1 + (showing ? 0 : -12)
        opacity: showing ? 1 : 0
        visible: showing || opacity > 0.01
        Behavior on opacity { NumberAnimation { duration: toast.showing ? 350 : 250; easing.type: Easing.OutCubic } }
        Behavior on y { NumberAnimation { duration: toast.showing ? 350 : 250; easing.type: Easing.OutCubic } }

        Rectangle {
            anchors.fill: parent
            radius: 16
            color: AppTheme.isDark ? Qt.rgba(0, 0, 0, 0.9) : Qt.rgba(0, 0, 0, 0.85)
        }
        Row {
            id: toastRow
            anchors.centerIn: parent
            spacing: 10
            AppIcon {
                objectName: "toastIcon"
                anchors.verticalCenter: parent.verticalCenter
                name: overlay._kind.icon
                color: overlay._kind.color
                size: 20
                strokeWidth: 2
            }
            Text {
                objectName: "toastMessage"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, 400 - 40 - 30)
                text: ToastHelper.message
                color: "white"
                font.family: AppTheme.fontFamily
                font.pixelSize: 14
                font.weight: Font.Medium
                lineHeightMode: lineCount > 1 ? Text.FixedHeight : Text.ProportionalHeight
                lineHeight: lineCount > 1 ? AppTheme.lineHeightPx(font, 1.4) : 1.0
                wrapMode: Text.Wrap
                maximumLineCount: 3
                elide: Text.ElideRight
                textFormat: Text.PlainText
            }
        }
    }

    Repeater {
        model: ToastHelper.loadingToasts
        delegate: Item {
            id: loadingToast
            required property var modelData
            objectName: "loadingToast"
            anchors.fill: overlay

            Rectangle {
                anchors.fill: parent
                color: Qt.rgba(0, 0, 0, 0.26)
                MouseArea { anchors.fill: parent; hoverEnabled: true }
            }
            Rectangle {
                anchors.centerIn: parent
                width: Math.min(400, Math.max(200, loadingRow.implicitWidth + 40))
                height: Math.max(48, loadingRow.implicitHeight + 24)
                radius: 16
                color: Qt.rgba(0, 0, 0, 0.85)
                Row {
                    id: loadingRow
                    anchors.centerIn: parent
                    spacing: 12
                    Spinner {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 20
                        height: 20
                        strokeWidth: 2
                        color: "white"
                    }
                    Text {
                        objectName: "loadingToastMessage"
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.min(implicitWidth, 320)
                        text: loadingToast.modelData.message
                        color: "white"
                        font.family: AppTheme.fontFamily
                        font.pixelSize: 14
                        font.weight: Font.Medium
                        lineHeightMode: lineCount > 1 ? Text.FixedHeight : Text.ProportionalHeight
                        lineHeight: lineCount > 1 ? AppTheme.lineHeightPx(font, 1.4) : 1.0
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        textFormat: Text.PlainText
                    }
                }
            }
        }
    }
}
