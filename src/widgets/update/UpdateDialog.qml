import QtQuick
import Ravovod

// The update dialog: the header (icon, title, subtitle, close button unless the update is
// forced and nothing blocks it), the release details (version and pill, date and size
// chips, notes, features, changelog, notice, install status) and the footer that follows
// the window's update provider live (feedback panel, secondary and primary buttons).
Item {
    id: card
    objectName: "updateDialog"

    property var dialog: ({})
    readonly property UpdateDialogState info: dialog.panel ?? null
    readonly property bool forced: info ? info.isForce : false
    readonly property color accent: forced ? AppTheme.colors.error : AppTheme.colors.primary
    readonly property Item _host: parent ? parent.parent : null

    width: Math.min(680, (_host ? _host.width : 712) - 32)
    height: Math.min(760, (_host ? _host.height : 792) - 32)

    function close() { DialogHelper.answer(card.dialog.id, "cancel"); }

    SoftShadow {
        anchors.fill: parent
        radius: 28
        strength: AppTheme.isDark ? 0.5 : 0.2
        blur: 28
        offsetY: 10
    }
    Rectangle {
        anchors.fill: parent
        radius: 28
        color: AppTheme.colors.surface
        border.width: AppTheme.isDark ? 1 : 0
        border.color: AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.6)
    }
    MouseArea { anchors.fill: parent }

    // ---- Header ----
    Item {
        id: header
        width: parent.width
        height: 96
        Rectangle {
            id: iconBox
            x: 24
            y: 24
            width: 48
            height: 48
            radius: 14
            color: card.forced ? AppTheme.colors.errorContainer : AppTheme.colors.primaryContainer
            ShellGlyph {
                anchors.centerIn: parent
                name: card.forced ? "update_warning" : "update"
                size: 26
                color: card.forced ? AppTheme.colors.onErrorContainer : AppTheme.colors.onPrimaryContainer
            }
        }
        Column {
            anchors.left: iconBox.right
            anchors.leftMargin: 14
            anchors.right: closeButton.visible ? closeButton.left : parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: iconBox.verticalCenter
            spacing: 2
            Text {
                objectName: "updateDialogTitle"
                width: parent.width
                text: card.forced ? qsTr("发现重要更新") : qsTr("发现新版本")
                color: AppTheme.colors.onSurface
                font.family: AppTheme.fontFamily
                font.pixelSize: 20
                font.weight: Font.Bold
                elide: Text.ElideRight
            }
            Text {
                objectName: "updateDialogSubtitle"
                width: parent.width
                text: card.info && card.info.isDownloaded ? qsTr("安装包已准备就绪，可直接进入安装流程。")
                                                          : qsTr("查看版本内容后即可开始下载和升级。")
                color: AppTheme.colors.onSurfaceVariant
                font.family: AppTheme.fontFamily
                font.pixelSize: 13
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
        }
        Item {
            id: closeButton
            objectName: "updateDialogClose"
            visible: card.info ? card.info.showClose : true
            anchors.right: parent.right
            anchors.rightMargin: 20
            y: 28
            width: 40
            height: 40
            Rectangle {
                anchors.fill: parent
                radius: 20
                color: AppTheme.withAlpha(AppTheme.colors.onSurface, closeArea.containsMouse ? 0.08 : 0)
            }
            ShellGlyph {
                anchors.centerIn: parent
                name: "close"
                size: 20
                color: AppTheme.colors.onSurfaceVariant
            }
            MouseArea {
                id: closeArea
                anchors.fill: parent
                hoverEnabled: true
                onClicked: card.close()
            }
            HoverTip { text: qsTr("关闭") }
        }
    }

    // ---- Body ----
    Flickable {
        id: bodyView
        anchors.top: header.bottom
        anchors.bottom: footer.top
        width: parent.width
        contentHeight: body.implicitHeight + 48
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ThemedScrollBar.vertical: ThemedScrollBar {}

        Column {
            id: body
            x: 24
            y: 24
            width: bodyView.width - 48
            spacing: 18

            Flow {
                width: parent.width
                spacing: 10
                Text {
                    objectName: "updateDialogVersion"
                    text: card.info ? card.info.version : ""
                    color: AppTheme.colors.primary
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 28
                    font.weight: Font.Bold
                    textFormat: Text.PlainText
                }
                Rectangle {
                    objectName: "updateDialogPill"
                    height: 24
                    y: 8
                    width: pillText.implicitWidth + 20
                    radius: 12
                    color: card.forced ? AppTheme.colors.errorContainer : AppTheme.colors.primaryContainer
                    Text {
                        id: pillText
                        anchors.centerIn: parent
                        text: card.forced ? qsTr("重要更新") : qsTr("可选更新")
                        color: card.forced ? AppTheme.colors.onErrorContainer : AppTheme.colors.onPrimaryContainer
                        font.family: AppTheme.fontFamily
                        font.pixelSize: 12
                        font.weight: Font.DemiBold
                    }
                }
            }
            Flow {
                width: parent.width
                spacing: 8
                UpdateMetaChip {
                    objectName: "updateDialogDate"
                    icon: "calendar"
                    label: qsTr("发布日期") + ": " + (card.info ? card.info.publishDate : "")
                }
                UpdateMetaChip {
                    objectName: "updateDialogSize"
                    icon: "download"
                    label: qsTr("文件大小") + ": " + (card.info ? card.info.sizeText : "")
                }
            }

            UpdateSection {
                title: qsTr("更新说明")
                Text {
                    objectName: "updateDialogNotes"
                    width: parent.width
                    text: card.info ? card.info.releaseNotes : ""
                    color: AppTheme.colors.onSurface
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 14
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                }
            }
            UpdateSection {
                objectName: "updateDialogFeatures"
                visible: card.info ? card.info.features.length > 0 : false
                title: qsTr("新功能")
                Repeater {
                    model: card.info ? card.info.features : []
                    delegate: Row {
                        id: featureRow
                        required property string modelData
                        width: parent.width
                        spacing: 8
                        ShellGlyph { name: "check"; size: 16; color: AppTheme.colors.primary }
                        Text {
                            width: parent.width - 24
                            text: featureRow.modelData
                            color: AppTheme.colors.onSurface
                            font.family: AppTheme.fontFamily
                            font.pixelSize: 14
                            wrapMode: Text.Wrap
                            textFormat: Text.PlainText
                        }
                    }
                }
            }
            UpdateSection {
                objectName: "updateDialogChangelog"
                visible: card.info ? card.info.changelog.length > 0 : false
                title: qsTr("更新日志")
                Repeater {
                    model: card.info ? card.info.changelog : []
                    delegate: Row {
                        id: changeRow
                        required property var modelData
                        width: parent.width
                        spacing: 8
                        UpdateChangelogTag {
                            objectName: "changelogTag"
                            text: changeRow.modelData.tag
                            kind: changeRow.modelData.kind
                        }
                        Text {
                            width: parent.width - 80
                            text: changeRow.modelData.description
                            color: AppTheme.colors.onSurface
                            font.family: AppTheme.fontFamily
                            font.pixelSize: 14
                            wrapMode: Text.Wrap
                            textFormat: Text.PlainText
                        }
                    }
                }
            }
            UpdatePanelBand {
                objectName: "updateDialogNotice"
                visible: card.info ? card.info.hasNotice : false
                width: parent.width
                maxLines: 20
                icon: card.info && card.info.noticeImportant ? "warning" : "info"
                tone: card.info && card.info.noticeImportant ? AppTheme.colors.error : AppTheme.colors.primary
                title: card.info ? card.info.noticeTitle : ""
                text: card.info ? card.info.noticeContent : ""
            }
            Column {
                objectName: "updateDialogInstallStatus"
                visible: card.info ? card.info.statusKind !== "" : false
                width: parent.width
                spacing: 8
                UpdatePanelBand {
                    objectName: "installStatusBand"
                    width: parent.width
                    maxLines: 6
                    readonly property string kind: card.info ? card.info.statusKind : ""
                    icon: kind === "blocked" ? "shield" : kind === "countdown" ? "timer" : "download_done"
                    tone: kind === "blocked" ? AppTheme.colors.error
                          : kind === "countdown" ? AppTheme.colors.primary
                          : (AppTheme.isDark ? "#81C784" : "#1B5E20")
                    title: card.info ? card.info.statusTitle : ""
                    text: card.info ? card.info.statusText : ""
                }
                Column {
                    visible: card.info ? card.info.downloadedFilePath !== "" : false
                    width: parent.width
                    spacing: 2
                    Text {
                        text: qsTr("本地安装包")
                        color: AppTheme.colors.onSurfaceVariant
                        font.family: AppTheme.fontFamily
                        font.pixelSize: 12
                    }
                    TextEdit {
                        objectName: "updateDialogPath"
                        width: parent.width
                        readOnly: true
                        selectByMouse: true
                        wrapMode: TextEdit.WrapAnywhere
                        text: card.info ? card.info.downloadedFilePath : ""
                        color: AppTheme.colors.onSurface
                        font.family: AppTheme.fontFamily
                        font.pixelSize: 12
                        textFormat: TextEdit.PlainText
                    }
                }
            }
        }
    }

    // ---- Footer ----
    Item {
        id: footer
        objectName: "updateDialogFooter"
        anchors.bottom: parent.bottom
        width: parent.width
        height: footerColumn.implicitHeight + 36
        // The workstation has no text scale of its own: the width alone decides.
        readonly property bool stacked: width - 48 < 420

        Rectangle {
            width: parent.width
            height: 1
            color: AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.7)
        }
        Column {
            id: footerColumn
            x: 24
            y: 18
            width: parent.width - 48
            spacing: 12

            // The download progress panel.
            Rectangle {
                objectName: "updateProgressPanel"
                visible: card.info ? card.info.feedbackKind === "progress" : false
                width: parent.width
                height: 72
                radius: 12
                color: AppTheme.withAlpha(AppTheme.colors.primary, 0.08)
                Accessible.role: Accessible.ProgressBar
                Accessible.name: qsTr("正在下载更新包")
                Accessible.description: card.info && card.info.progress > 0 ? card.info.progressValue : ""
                Spinner {
                    x: 14
                    y: 14
                    width: 20
                    height: 20
                }
                Column {
                    x: 44
                    y: 12
                    width: parent.width - 44 - 70
                    spacing: 2
                    Text {
                        text: qsTr("正在下载更新包")
                        color: AppTheme.colors.onSurface
                        font.family: AppTheme.fontFamily
                        font.pixelSize: 13
                        font.weight: Font.Bold
                    }
                    Text {
                        objectName: "updateProgressDetail"
                        width: parent.width
                        text: card.info ? card.info.feedbackText : ""
                        color: AppTheme.colors.onSurfaceVariant
                        font.family: AppTheme.fontFamily
                        font.pixelSize: 12
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        textFormat: Text.PlainText
                    }
                }
                Text {
                    objectName: "updateProgressValue"
                    anchors.right: parent.right
                    anchors.rightMargin: 14
                    y: 14
                    text: card.info ? card.info.progressValue : ""
                    color: AppTheme.colors.primary
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 13
                    font.weight: Font.Bold
                }
                UpdateProgressBar {
                    x: 14
                    anchors.bottom: parent.bottom
                    anchors.bottomMargin: 10
                    width: parent.width - 28
                    value: card.info ? card.info.progress / 100 : 0
                    indeterminate: !card.info || card.info.progress <= 0
                }
            }
            UpdatePanelBand {
                objectName: "updateFeedbackPanel"
                readonly property string kind: card.info ? card.info.feedbackKind : ""
                visible: kind !== "" && kind !== "progress"
                width: parent.width
                icon: card.info ? card.info.feedbackIcon : ""
                tone: kind === "downloaded" ? AppTheme.colors.primary : AppTheme.colors.error
                title: card.info ? card.info.feedbackTitle : ""
                text: card.info ? card.info.feedbackText : ""
            }

            Grid {
                id: buttons
                anchors.right: parent.right
                columns: footer.stacked ? 1 : 2
                rowSpacing: 10
                columnSpacing: 12
                width: footer.stacked ? parent.width : implicitWidth
                UpdateButton {
                    objectName: "updateSecondaryButton"
                    visible: card.info ? card.info.showSecondary : false
                    width: footer.stacked ? buttons.width : implicitWidth
                    minWidth: 140
                    minHeight: 48
                    accent: card.accent
                    icon: card.info ? card.info.secondaryIcon : ""
                    text: card.info ? card.info.secondaryLabel : ""
                    onClicked: if (card.info) card.info.pressSecondary()
                }
                UpdateButton {
                    objectName: "updatePrimaryButton"
                    primary: true
                    width: footer.stacked ? buttons.width : implicitWidth
                    minWidth: 164
                    minHeight: 48
                    accent: card.accent
                    busy: card.info ? card.info.primaryBusy : false
                    enabled: card.info ? card.info.primaryEnabled : false
                    icon: card.info ? card.info.primaryIcon : ""
                    text: card.info ? card.info.primaryLabel : ""
                    onClicked: if (card.info) card.info.pressPrimary()
                }
            }
        }
    }
}
