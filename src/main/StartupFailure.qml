import QtQuick
import Ravovod

// Shown when the window could not start: what went wrong, where the details are, and a
// retry that runs the whole start again. The same Chinese texts in every locale.
Rectangle {
    id: failure
    objectName: "startupFailure"

    property string errorText: ""
    property int serial: 0
    property bool retrying: false
    signal retry()

    // A new failure (after a retry) makes the button usable again.
    onSerialChanged: retrying = false

    color: "#F8F8FC"

    WindowTitleBar {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        showBrand: false
        showBackground: false
        controlColor: "#49454F"
    }

    Column {
        anchors.centerIn: parent
        width: Math.min(560, failure.width) - 64
        spacing: 0

        AppIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "error"
            size: 48
            strokeWidth: 1.8
            color: "#B3261E"
        }
        Item { width: 1; height: 16 }
        Text {
            objectName: "failureTitle"
            anchors.horizontalCenter: parent.horizontalCenter
            text: "应用启动失败"
            color: "#1C1B1F"
            font.family: AppTheme.fontFamily
            font.pixelSize: 20
            font.weight: Font.DemiBold
        }
        Item { width: 1; height: 12 }
        Text {
            objectName: "failureError"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: failure.errorText
            color: "#49454F"
            font.family: AppTheme.fontFamily
            font.pixelSize: 14
            lineHeightMode: Text.FixedHeight
            lineHeight: AppTheme.lineHeightPx(font, 1.4)
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
        }
        Item { width: 1; height: 12 }
        Text {
            objectName: "failureNote"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: "详细信息已写入本地 crash.log，可点击下方按钮重试启动。"
            color: "#6B6B6B"
            font.family: AppTheme.fontFamily
            font.pixelSize: 12
            wrapMode: Text.Wrap
        }
        Item { width: 1; height: 24 }
        Item {
            id: retryButton
            objectName: "failureRetryButton"
            anchors.horizontalCenter: parent.horizontalCenter
            readonly property bool enabled: !failure.retrying
            signal clicked()
            onClicked: {
                if (!enabled) return;
                failure.retrying = true;
                failure.retry();
            }
            width: retryRow.implicitWidth + 48
            height: 44
            opacity: enabled ? 1 : 0.6

            Rectangle {
                anchors.fill: parent
                radius: 22
                color: "#FF0050"
            }
            Rectangle {
                anchors.fill: parent
                radius: 22
                color: "white"
                opacity: retryArea.pressed ? 0.16 : (retryArea.containsMouse && retryButton.enabled ? 0.08 : 0)
            }
            Row {
                id: retryRow
                anchors.centerIn: parent
                spacing: 8
                Spinner {
                    visible: failure.retrying
                    width: 16
                    height: 16
                    strokeWidth: 2
                    color: "white"
                    anchors.verticalCenter: parent.verticalCenter
                }
                AppIcon {
                    visible: !failure.retrying
                    name: "refresh"
                    size: 18
                    color: "white"
                    anchors.verticalCenter: parent.verticalCenter
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "重试启动"
                    color: "white"
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 14
                    font.weight: Font.DemiBold
                }
            }
            MouseArea {
                id: retryArea
                anchors.fill: parent
                hoverEnabled: true
                enabled: retryButton.enabled
                cursorShape: Qt.PointingHandCursor
                onClicked: retryButton.clicked()
            }
        }
    }
}
