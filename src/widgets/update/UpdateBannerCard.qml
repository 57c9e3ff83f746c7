import QtQuick
import Ravovod

// One record of the install banner: icon box (progress ring while downloading), title,
// countdown chip, text, progress bar and the "稍后安装" and "立即安装" buttons; content and
// buttons in one row from 860 px, else the buttons below.
Rectangle {
    id: card

    property UpdateBannerState bannerState: null
    readonly property bool forced: bannerState ? bannerState.isForce : false
    // A forced update, a failed download or a refused installation.
    readonly property bool warning: forced || (bannerState ? bannerState.isWarning : false)
    readonly property color accent: warning ? AppTheme.colors.error : AppTheme.colors.primary
    readonly property bool downloading: bannerState ? bannerState.phase === "downloading" : false
    readonly property bool wide: width >= 860

    implicitHeight: layout.implicitHeight + 28
    radius: 16
    color: AppTheme.withAlpha(accent, AppTheme.isDark ? 0.14 : 0.07)
    border.width: 1
    border.color: AppTheme.withAlpha(accent, 0.28)

    Rectangle {
        id: iconBox
        x: 14
        y: 14
        width: 44
        height: 44
        radius: 12
        color: card.warning ? AppTheme.colors.errorContainer : AppTheme.colors.primaryContainer
        Spinner {
            visible: card.downloading
            anchors.centerIn: parent
            width: 26
            height: 26
            color: card.forced ? AppTheme.colors.onErrorContainer : AppTheme.colors.onPrimaryContainer
        }
        ShellGlyph {
            visible: !card.downloading
            anchors.centerIn: parent
            name: card.warning ? "update_warning" : "update"
            size: 24
            color: card.warning ? AppTheme.colors.onErrorContainer : AppTheme.colors.onPrimaryContainer
        }
    }

    Grid {
        id: layout
        anchors.left: iconBox.right
        anchors.leftMargin: 14
        anchors.right: parent.right
        anchors.rightMargin: 14
        y: 14
        columns: card.wide ? 2 : 1
        columnSpacing: 20
        rowSpacing: 14

        Column {
            id: content
            width: card.wide ? layout.width - actions.implicitWidth - 20 : layout.width
            spacing: 4
            Flow {
                width: parent.width
                spacing: 10
                Text {
                    objectName: "bannerTitle"
                    text: card.bannerState ? card.bannerState.title : ""
                    color: AppTheme.colors.onSurface
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 15
                    font.weight: Font.Bold
                    textFormat: Text.PlainText
                }
                Rectangle {
                    objectName: "bannerCountdownChip"
                    visible: card.bannerState ? card.bannerState.phase === "installScheduled" : false
                    height: 22
                    width: chipRow.implicitWidth + 16
                    radius: 11
                    color: card.accent
                    clip: true
                    Row {
                        id: chipRow
                        anchors.centerIn: parent
                        spacing: 4
                        ShellGlyph { name: "clock"; size: 13; color: "white"; anchors.verticalCenter: parent.verticalCenter }
                        Text {
                            id: chipLabel
                            objectName: "bannerCountdownLabel"
                            anchors.verticalCenter: parent.verticalCenter
                            text: card.bannerState ? card.bannerState.countdownLabel : ""
                            color: "white"
                            font.family: AppTheme.fontFamily
                            font.pixelSize: 12
                            font.weight: Font.DemiBold
                            // Each new value fades in, sliding up from 12 % below.
                            onTextChanged: tick.restart()
                            transform: Translate { id: slide; y: 0 }
                            ParallelAnimation {
                                id: tick
                                NumberAnimation { target: chipLabel; property: "opacity"; from: 0; to: 1; duration: 220 }
                                NumberAnimation { target: slide; property: "y"; from: chipLabel.height * 0.12; to: 0; duration: 220 }
                            }
                        }
                    }
                }
            }
            Text {
                objectName: "bannerText"
                width: parent.width
                text: card.bannerState ? card.bannerState.text : ""
                color: AppTheme.colors.onSurfaceVariant
                font.family: AppTheme.fontFamily
                font.pixelSize: 13
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
            }
            UpdateProgressBar {
                visible: card.downloading
                width: parent.width
                color: card.accent
                value: card.bannerState ? card.bannerState.progress / 100 : 0
                indeterminate: !card.bannerState || card.bannerState.progress <= 0
            }
        }
        Flow {
            id: actions
            visible: !card.downloading
            layoutDirection: Qt.RightToLeft
            width: card.wide ? implicitWidth : layout.width
            spacing: 10
            UpdateButton {
                objectName: "bannerInstallButton"
                visible: card.bannerState ? card.bannerState.showInstall : false
                primary: true
                accent: card.accent
                icon: "play"
                text: qsTr("立即安装")
                onClicked: card.bannerState.installNow()
            }
            UpdateButton {
                objectName: "bannerLaterButton"
                visible: card.bannerState ? card.bannerState.showLater : false
                accent: card.accent
                icon: "pause"
                text: qsTr("稍后安装")
                onClicked: card.bannerState.later()
            }
        }
    }
}
