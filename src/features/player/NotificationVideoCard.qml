import QtQuick
import QtQuick.Layouts
import Ravovod

// The video of a TikTok notice in its detail dialog: the cover with a play badge, the
// title, the owner and "open video player"; a tap opens the video in the window's player.
Rectangle {
    id: card
    objectName: "notificationVideoCard"

    property alias accountId: videoCard.accountId
    property alias videoId: videoCard.videoId
    property alias videoTitle: videoCard.videoTitle
    property alias noticeTitle: videoCard.noticeTitle
    property alias videoCover: videoCard.videoCover
    property alias videoOwnerName: videoCard.videoOwnerName
    property alias actorNickname: videoCard.actorNickname
    property alias videoOwnerUniqueId: videoCard.videoOwnerUniqueId
    property alias actorUniqueId: videoCard.actorUniqueId
    // The cover as the window shows pictures (AvatarUtils' display rule).
    property string coverUrl: ""
    readonly property alias cardState: videoCard

    NotificationVideoCardState { id: videoCard }

    implicitHeight: 96
    radius: 16
    color: AppTheme.colors.surfaceContainerLow
    border.color: AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.6)
    Accessible.role: Accessible.Button
    Accessible.name: qsTr("打开视频播放窗口")

    RowLayout {
        anchors.fill: parent
        anchors.margins: 12
        spacing: 12

        Rectangle {
            Layout.preferredWidth: 104
            Layout.preferredHeight: 72
            radius: 12
            clip: true
            color: AppTheme.colors.surfaceContainerHighest
            PlayerGlyph {
                anchors.centerIn: parent
                visible: cover.status !== Image.Ready
                name: "movie"
                size: 26
                color: AppTheme.colors.onSurfaceVariant
            }
            Image {
                id: cover
                anchors.fill: parent
                source: card.coverUrl
                sourceSize.width: 208
                sourceSize.height: 144
                fillMode: Image.PreserveAspectCrop
                asynchronous: true
                opacity: status === Image.Ready ? 1 : 0
                Behavior on opacity { NumberAnimation { duration: 120 } }
            }
            Rectangle { anchors.fill: parent; color: "#22000000" }
            Rectangle {
                anchors.centerIn: parent
                width: 30
                height: 30
                radius: 15
                color: "#66000000"
                PlayerGlyph {
                    anchors.centerIn: parent
                    anchors.horizontalCenterOffset: 1
                    name: "play"
                    size: 14
                    color: "white"
                }
            }
            Rectangle {
                anchors.fill: parent
                visible: videoCard.opening
                color: "#75000000"
                Spinner {
                    anchors.centerIn: parent
                    width: 22
                    height: 22
                    color: "white"
                    running: videoCard.opening
                }
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 3
            Text {
                objectName: "notificationVideoTitle"
                Layout.fillWidth: true
                text: videoCard.videoTitle !== "" ? videoCard.videoTitle : videoCard.noticeTitle !== "" ? videoCard.noticeTitle : qsTr("相关视频")
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                color: AppTheme.colors.onSurface
                font.family: AppTheme.fontFamily
                font.pixelSize: 13
                font.weight: Font.DemiBold
            }
            Text {
                objectName: "notificationVideoOwner"
                Layout.fillWidth: true
                visible: text !== ""
                text: videoCard.ownerLine
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                color: AppTheme.colors.onSurfaceVariant
                font.family: AppTheme.fontFamily
                font.pixelSize: 11
            }
            Row {
                spacing: 4
                PlayerGlyph {
                    name: "play"
                    size: 13
                    color: AppTheme.colors.primary
                    anchors.verticalCenter: parent.verticalCenter
                }
                Text {
                    text: qsTr("点击打开视频播放窗口")
                    color: AppTheme.colors.primary
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 11
                }
            }
        }
        PlayerGlyph {
            name: "chevron_right"
            size: 18
            color: AppTheme.colors.onSurfaceVariant
        }
    }

    MouseArea {
        objectName: "notificationVideoTap"
        anchors.fill: parent
        enabled: !videoCard.opening
        cursorShape: Qt.PointingHandCursor
        onClicked: videoCard.openPlayer()
    }
}
