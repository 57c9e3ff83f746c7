import QtQuick
import Ravovod

// The home screen's footer (36 px): the health chip (tap: the live status details), the
// sessions, connection, DM line and unread chips (scrolling sideways when narrow) and, at
// the right end, the version chip whose tap checks for updates.
Item {
    id: bar
    objectName: "statusBar"

    readonly property alias state: vm
    implicitHeight: 36

    StatusBarState {
        id: vm
        objectName: "statusBarState"
    }
    StatusTone { id: tones }

    // Screenshot previews: the status details ("home-status-details") and the update dialog
    // ("home-update-dialog-<kind>"), once the signed-in page has settled.
    Timer {
        id: previewTimer
        interval: 600
        onTriggered: {
            const preview = WindowContext.root ? WindowContext.root.previewScreen : "";
            if (preview === "home-status-details") vm.showDetails();
            else if (preview.startsWith("home-update-dialog-")) vm.showPreviewDialog(preview.substring(19));
        }
    }
    Component.onCompleted: {
        const preview = WindowContext.root ? WindowContext.root.previewScreen : "";
        if (preview === "home-status-details" || preview.startsWith("home-update-dialog-")) previewTimer.start();
    }

    // The faint upward shadow and the thin top border.
    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.top
        height: 6
        gradient: Gradient {
            GradientStop { position: 0; color: "transparent" }
            GradientStop { position: 1; color: AppTheme.withAlpha(AppTheme.colors.shadow, AppTheme.isDark ? 0.18 : 0.05) }
        }
    }
    Rectangle {
        anchors.fill: parent
        color: AppTheme.workstation.surfaceColor
    }
    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: 1
        color: AppTheme.withAlpha(AppTheme.workstation.borderColor, 0.7)
    }

    Flickable {
        id: left
        objectName: "statusBarChips"
        anchors.left: parent.left
        anchors.leftMargin: 12
        anchors.right: versionChip.left
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        height: 28
        clip: true
        contentWidth: chips.implicitWidth
        contentHeight: height
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        interactive: contentWidth > width

        Row {
            id: chips
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8

            // The health chip: icon and label in bold in the health tone on a pale band.
            Item {
                id: healthChip
                objectName: "statusHealthChip"
                readonly property color tone: tones.color(vm.healthTone)
                implicitWidth: healthRow.implicitWidth + 18
                implicitHeight: 26
                Rectangle {
                    anchors.fill: parent
                    radius: 13
                    color: AppTheme.withAlpha(healthChip.tone, healthArea.containsMouse ? 0.2 : 0.12)
                }
                Row {
                    id: healthRow
                    anchors.centerIn: parent
                    spacing: 5
                    ShellGlyph {
                        anchors.verticalCenter: parent.verticalCenter
                        name: vm.healthIcon
                        size: 14
                        color: healthChip.tone
                    }
                    Text {
                        objectName: "statusHealthLabel"
                        anchors.verticalCenter: parent.verticalCenter
                        text: vm.healthLabel
                        color: healthChip.tone
                        font.family: AppTheme.fontFamily
                        font.pixelSize: 12
                        font.weight: Font.Bold
                        textFormat: Text.PlainText
                    }
                }
                MouseArea {
                    id: healthArea
                    anchors.fill: parent
                    hoverEnabled: true
                    cursorShape: Qt.PointingHandCursor
                    onClicked: vm.showDetails()
                }
                HoverTip { text: qsTr("点击查看状态详情") }
            }
            StatusMetricChip {
                objectName: "statusSessionsChip"
                icon: "people"
                label: qsTr("会话")
                value: String(vm.accountCount)
                tone: tones.color("primary")
                tooltip: qsTr("当前会话总数")
            }
            StatusMetricChip {
                objectName: "statusConnectionChip"
                icon: "link"
                label: qsTr("连接")
                value: vm.connectionLabel
                tone: tones.color(vm.connectionTone)
                tooltip: vm.connectionTooltip
            }
            StatusMetricChip {
                objectName: "statusDmChip"
                icon: vm.dmCommercial ? "cloud_done" : "hub"
                label: vm.dmCommercial ? qsTr("私信线路") : qsTr("DM托管")
                value: vm.dmLabel
                tone: tones.color(vm.dmTone)
                tooltip: vm.dmSummary
            }
            StatusMetricChip {
                objectName: "statusUnreadChip"
                icon: "mail_unread"
                label: qsTr("未读")
                value: String(vm.unreadTotal)
                tone: tones.color(vm.unreadTone)
                tooltip: vm.unreadTooltip
            }
        }
    }

    // The version chip: an update icon and the version in a neutral tone.
    Item {
        id: versionChip
        objectName: "statusVersionChip"
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        implicitWidth: versionRow.implicitWidth + 18
        implicitHeight: 26
        width: implicitWidth
        height: implicitHeight
        Rectangle {
            anchors.fill: parent
            radius: 13
            color: AppTheme.withAlpha(AppTheme.colors.onSurfaceVariant, versionArea.containsMouse ? 0.14 : 0.07)
        }
        Row {
            id: versionRow
            anchors.centerIn: parent
            spacing: 5
            ShellGlyph {
                anchors.verticalCenter: parent.verticalCenter
                name: "update"
                size: 14
                color: AppTheme.colors.onSurfaceVariant
            }
            Text {
                objectName: "statusVersionLabel"
                anchors.verticalCenter: parent.verticalCenter
                text: vm.versionLabel
                color: AppTheme.colors.onSurfaceVariant
                font.family: AppTheme.fontFamily
                font.pixelSize: 12
                font.weight: Font.DemiBold
                textFormat: Text.PlainText
            }
        }
        MouseArea {
            id: versionArea
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: vm.checkForUpdates()
        }
        HoverTip {
            text: qsTr("点击检查更新")
            delayMs: 380
        }
    }
}
