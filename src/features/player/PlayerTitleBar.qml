import QtQuick
import QtQuick.Layouts
import Ravovod

// The player window's own title bar (shown outside full screen): a play badge, the video's
// title and its author, the drag area, and the comment, pin, minimise and close buttons.
Item {
    id: bar
    objectName: "playerTitleBar"

    required property PlayerStageState stage
    readonly property var hostWindow: Window.window

    implicitHeight: 44

    GradientBox {
        anchors.fill: parent
        gradient: AppTheme.workstation.barGradient
    }
    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: AppTheme.workstation.borderColor
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 6
        spacing: 8

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            MouseArea {
                anchors.fill: parent
                acceptedButtons: Qt.LeftButton
                onPressed: if (bar.hostWindow) bar.hostWindow.startSystemMove()
            }
            RowLayout {
                anchors.fill: parent
                spacing: 8
                Rectangle {
                    Layout.preferredWidth: 22
                    Layout.preferredHeight: 22
                    radius: 11
                    color: AppTheme.withAlpha(AppTheme.colors.primary, 0.16)
                    PlayerGlyph {
                        anchors.centerIn: parent
                        name: "play"
                        size: 12
                        color: AppTheme.colors.primary
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 0
                    Text {
                        objectName: "playerTitle"
                        Layout.fillWidth: true
                        text: bar.stage.title
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        color: AppTheme.colors.onSurface
                        font.family: AppTheme.fontFamily
                        font.pixelSize: 13
                        font.weight: Font.DemiBold
                    }
                    Text {
                        objectName: "playerSubtitle"
                        Layout.fillWidth: true
                        visible: text !== ""
                        text: bar.stage.subtitle
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        color: AppTheme.colors.onSurfaceVariant
                        font.family: AppTheme.fontFamily
                        font.pixelSize: 11
                    }
                }
            }
        }

        PlayerIconButton {
            objectName: "playerCommentsButton"
            icon: bar.stage.commentsOpen ? "comment_filled" : "comment"
            iconSize: 18
            selected: bar.stage.commentsOpen
            color: bar.stage.commentsOpen ? AppTheme.colors.primary : AppTheme.colors.onSurfaceVariant
            tip: bar.stage.commentsOpen ? qsTr("收起评论") : qsTr("展开评论")
            onClicked: bar.stage.toggleComments()
        }
        PlayerIconButton {
            objectName: "playerPinButton"
            icon: bar.stage.pinned ? "pin_filled" : "pin"
            iconSize: 18
            color: bar.stage.pinned ? AppTheme.colors.primary : AppTheme.colors.onSurfaceVariant
            tip: bar.stage.pinned ? qsTr("取消置顶") : qsTr("置顶")
            onClicked: bar.stage.togglePin()
        }
        PlayerIconButton {
            objectName: "playerMinimizeButton"
            icon: "minimize"
            iconSize: 18
            color: AppTheme.colors.onSurfaceVariant
            tip: qsTr("最小化")
            onClicked: bar.stage.minimizeWindow()
        }
        PlayerIconButton {
            objectName: "playerCloseButton"
            icon: "close"
            iconSize: 18
            color: AppTheme.colors.onSurfaceVariant
            tip: qsTr("关闭")
            onClicked: bar.stage.closeWindow()
        }
    }
}
