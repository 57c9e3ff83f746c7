import QtQuick
import QtQuick.Layouts
import Ravovod

// Along the bottom of the stage: the author with the play count, the comment chip (it opens
// the column and moves into the composer), the sound chip, then the playback controls. It
// never takes the keyboard focus.
Item {
    id: overlay
    objectName: "playerOverlay"

    required property PlayerStageState stage
    implicitHeight: content.implicitHeight + 44 + 12

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0; color: "transparent" }
            GradientStop { position: 1; color: "#C7000000" }
        }
    }

    ColumnLayout {
        id: content
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 12
        spacing: 6

        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            // The author.
            RowLayout {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignBottom
                spacing: 8
                Item {
                    Layout.preferredWidth: 32
                    Layout.preferredHeight: 32
                    Rectangle {
                        anchors.fill: parent
                        radius: 16
                        color: "#33FFFFFF"
                        visible: avatar.status !== Image.Ready
                        PlayerGlyph {
                            anchors.centerIn: parent
                            name: "person"
                            size: 18
                            color: "white"
                        }
                    }
                    Image {
                        id: avatar
                        anchors.fill: parent
                        source: overlay.stage.avatarUrl
                        visible: status === Image.Ready
                        fillMode: Image.PreserveAspectCrop
                        sourceSize.width: 80
                        sourceSize.height: 80
                        asynchronous: true
                        layer.enabled: visible
                        opacity: status === Image.Ready ? 1 : 0
                        Behavior on opacity { NumberAnimation { duration: 120 } }
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 1
                    Text {
                        objectName: "playerAuthorLine"
                        Layout.fillWidth: true
                        text: overlay.stage.authorHandle !== "" ? "@" + overlay.stage.authorHandle : overlay.stage.authorName
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        color: "white"
                        font.family: AppTheme.fontFamily
                        font.pixelSize: 13
                        font.weight: Font.DemiBold
                    }
                    Text {
                        Layout.fillWidth: true
                        visible: overlay.stage.authorHandle !== "" && overlay.stage.authorName !== ""
                        text: overlay.stage.authorName
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        color: "#D9FFFFFF"
                        font.family: AppTheme.fontFamily
                        font.pixelSize: 11
                    }
                    Row {
                        spacing: 4
                        PlayerGlyph {
                            name: "play"
                            size: 11
                            color: "#D9FFFFFF"
                            anchors.verticalCenter: parent.verticalCenter
                        }
                        Text {
                            objectName: "playerPlayCount"
                            text: qsTr("播放") + " " + overlay.stage.compactCount(overlay.stage.playCount)
                            color: "#D9FFFFFF"
                            font.family: AppTheme.fontFamily
                            font.pixelSize: 11
                        }
                    }
                }
            }

            // The comment chip: also while loading.
            Rectangle {
                objectName: "playerCommentChip"
                Layout.alignment: Qt.AlignBottom
                implicitWidth: chipRow.implicitWidth + 20
                implicitHeight: 32
                radius: 16
                color: "#61000000"
                Row {
                    id: chipRow
                    anchors.centerIn: parent
                    spacing: 5
                    PlayerGlyph {
                        name: "comment"
                        size: 17
                        color: "white"
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    Text {
                        objectName: "playerCommentChipLabel"
                        text: overlay.stage.compactCount(overlay.stage.commentCount)
                        color: "white"
                        font.family: AppTheme.fontFamily
                        font.pixelSize: 12
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: {
                        overlay.stage.revealControls();
                        overlay.stage.openCommentsAndFocus();
                    }
                }
                HoverTip { text: qsTr("查看评论") }
            }

            // The sound chip: inert while loading.
            Rectangle {
                objectName: "playerSoundChip"
                Layout.alignment: Qt.AlignBottom
                implicitWidth: 32
                implicitHeight: 32
                radius: 16
                color: "#61000000"
                PlayerGlyph {
                    anchors.centerIn: parent
                    name: overlay.stage.muted ? "volume_off" : "volume"
                    size: 17
                    color: "white"
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: if (!overlay.stage.loading) overlay.stage.toggleMute()
                }
                HoverTip { text: overlay.stage.muted ? qsTr("取消静音") : qsTr("静音") }
            }
        }

        PlayerControls {
            Layout.fillWidth: true
            stage: overlay.stage
        }
    }
}
