pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Templates as T
import Ravovod

// Everything about one TikTok notice in a modal dialog: the header (type tile, title, type,
// time and unread pills), the actor, the related video, the full text, the account, type and
// time rows, the reason box and the buttons the notice allows. It changes nothing: its
// answer ("openConversation", "reply", "startConversation", or "" when closed any other
// way) goes to the panel's state.
Basic.Popup {
    id: dialog
    objectName: "notificationDetailDialog"

    required property NotificationDetail detail
    signal answered(string action)

    NoticeColors { id: tones }
    readonly property color tone: tones.of(detail.typeColor)
    property string _answer: ""

    parent: T.Overlay.overlay
    modal: true
    dim: true
    Connections {
        target: dialog.detail
        function onChanged() {
            if (dialog.detail.open && !dialog.visible)
                dialog.open();
        }
    }
    // Made by the notice that opens it (the panel makes the dialog on first use).
    Component.onCompleted: {
        if (dialog.detail.open)
            dialog.open();
    }
    closePolicy: Basic.Popup.CloseOnEscape | Basic.Popup.CloseOnPressOutside
    width: Math.min(560, (parent ? parent.width : 600) - 48)
    height: Math.min(frame.implicitHeight, (parent ? parent.height : 800) * 0.82)
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? (parent.height - height) / 2 : 0
    padding: 0
    onOpened: _answer = ""
    onClosed: {
        const action = _answer;
        _answer = "";
        answered(action);
    }
    function answer(action) {
        _answer = action;
        close();
    }

    T.Overlay.modal: Rectangle {
        color: AppTheme.withAlpha(AppTheme.colors.scrim, 0.42)
        Accessible.name: qsTr("关闭通知详情")
    }

    background: Rectangle {
        radius: 28
        color: AppTheme.colors.surfaceContainerHigh
    }

    Item {
        id: frame
        width: dialog.availableWidth
        height: dialog.availableHeight
        implicitHeight: header.height + body.contentHeight + footer.height + 24 + 2
        clip: true

        // ---- header ----
        Item {
            id: header
            width: parent.width
            height: Math.max(42, headerColumn.implicitHeight) + 36
            Rectangle {
                id: typeTile
                x: 22
                y: 18
                width: 42
                height: 42
                radius: 14
                color: AppTheme.withAlpha(dialog.tone, 0.14)
                NoticeGlyph { anchors.centerIn: parent; name: dialog.detail.typeIcon; size: 22; color: dialog.tone }
            }
            Column {
                id: headerColumn
                anchors.left: typeTile.right
                anchors.leftMargin: 12
                anchors.right: closeIcon.left
                anchors.rightMargin: 8
                y: 18
                spacing: 5
                Text {
                    text: qsTr("通知详情")
                    textFormat: Text.PlainText
                    color: AppTheme.colors.onSurfaceVariant
                    font.family: AppTheme.fontFamily
                    font.pointSize: 7.5
                    font.weight: Font.Bold
                    font.letterSpacing: 0.6
                }
                Text {
                    objectName: "detailTitle"
                    width: parent.width
                    text: dialog.detail.title
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    color: AppTheme.colors.onSurface
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 16
                    font.weight: Font.Bold
                }
                Flow {
                    width: parent.width
                    spacing: 6
                    Repeater {
                        model: [
                            { text: dialog.detail.typeLabel, tone: dialog.tone, shown: true, name: "type" },
                            { text: dialog.detail.fullTime, tone: AppTheme.colors.onSurfaceVariant, shown: true, name: "time" },
                            { text: qsTr("未读"), tone: AppTheme.colors.primary, shown: dialog.detail.unread, name: "unread" }
                        ]
                        Rectangle {
                            required property var modelData
                            objectName: "detailPill_" + modelData.name
                            visible: modelData.shown
                            height: 20
                            width: pillText.implicitWidth + 14
                            radius: 10
                            color: AppTheme.withAlpha(modelData.tone, 0.12)
                            Text {
                                id: pillText
                                anchors.centerIn: parent
                                text: parent.modelData.text
                                textFormat: Text.PlainText
                                color: parent.modelData.tone
                                font.family: AppTheme.fontFamily
                                font.pixelSize: 10
                                font.weight: Font.Bold
                            }
                        }
                    }
                }
            }
            NoticeButton {
                id: closeIcon
                objectName: "detailCloseIcon"
                anchors.right: parent.right
                anchors.rightMargin: 16
                y: 16
                width: 32
                height: 32
                icon: "close"; iconSize: 18; iconOnly: true; label: qsTr("关闭"); tone: AppTheme.colors.onSurfaceVariant
                onClicked: dialog.answer("")
            }
            Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.5) }
        }

        // ---- body ----
        Flickable {
            id: body
            anchors.top: header.bottom
            anchors.bottom: footer.top
            width: parent.width
            contentHeight: bodyColumn.implicitHeight + 32
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            Basic.ScrollBar.vertical: ThemedScrollBar {}
            Column {
                id: bodyColumn
                x: 22
                y: 16
                width: body.width - 44
                spacing: 14

                // The actor.
                Rectangle {
                    objectName: "detailActor"
                    visible: dialog.detail.hasActor
                    width: parent.width
                    height: 60
                    radius: 16
                    color: "transparent"
                    border.width: 1
                    border.color: AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.6)
                    Rectangle {
                        id: avatarCircle
                        x: 12
                        anchors.verticalCenter: parent.verticalCenter
                        width: 36
                        height: 36
                        radius: 18
                        color: AppTheme.withAlpha(dialog.tone, 0.14)
                        NoticeGlyph { anchors.centerIn: parent; visible: actorPicture.status !== Image.Ready; name: "person"; size: 19; color: dialog.tone }
                        Image {
                            id: actorPicture
                            anchors.fill: parent
                            visible: status === Image.Ready
                            source: dialog.detail.avatar
                            sourceSize.width: 72
                            sourceSize.height: 72
                            fillMode: Image.PreserveAspectCrop
                            asynchronous: true
                            cache: true
                        }
                    }
                    Column {
                        anchors.left: avatarCircle.right
                        anchors.leftMargin: 10
                        anchors.right: parent.right
                        anchors.rightMargin: 12
                        anchors.verticalCenter: parent.verticalCenter
                        Text {
                            objectName: "detailActorName"
                            width: parent.width
                            text: dialog.detail.actorName
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            color: AppTheme.colors.onSurface
                            font.family: AppTheme.fontFamily
                            font.pixelSize: 13
                            font.weight: Font.DemiBold
                        }
                        Text {
                            objectName: "detailActorHandle"
                            visible: text.length > 0
                            width: parent.width
                            text: dialog.detail.actorHandle
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            color: AppTheme.colors.onSurfaceVariant
                            font.family: AppTheme.fontFamily
                            font.pixelSize: 11
                        }
                    }
                }

                // The related video.
                NotificationVideoCard {
                    objectName: "detailVideo"
                    visible: dialog.detail.open && dialog.detail.hasVideo
                    width: parent.width
                    accountId: dialog.detail.accountId
                    videoId: dialog.detail.videoId
                    videoTitle: dialog.detail.videoTitle
                    noticeTitle: dialog.detail.title
                    videoCover: dialog.detail.videoCover
                    actorNickname: dialog.detail.actorNickname
                    actorUniqueId: dialog.detail.actorUniqueId
                }

                // The full text.
                Column {
                    width: parent.width
                    spacing: 6
                    Text {
                        text: qsTr("完整内容")
                        textFormat: Text.PlainText
                        color: AppTheme.colors.onSurfaceVariant
                        font.family: AppTheme.fontFamily
                        font.pixelSize: 11
                        font.weight: Font.Bold
                    }
                    Rectangle {
                        width: parent.width
                        height: message.implicitHeight + 24 + (messageMore.visible ? messageMore.height + 6 : 0)
                        radius: 14
                        color: AppTheme.colors.surfaceContainerLow
                        TextEdit {
                            id: message
                            objectName: "detailMessage"
                            x: 12
                            y: 12
                            width: parent.width - 24
                            // A bounded part of a long text, as in a chat bubble.
                            text: dialog.detail.fullMessage
                            textFormat: TextEdit.PlainText
                            readOnly: true
                            selectByMouse: true
                            wrapMode: TextEdit.WrapAtWordBoundaryOrAnywhere
                            color: AppTheme.colors.onSurface
                            selectionColor: AppTheme.withAlpha(AppTheme.colors.primary, 0.3)
                            font.family: AppTheme.fontFamily
                            font.pixelSize: 13
                        }
                        Text {
                            id: messageMore
                            objectName: "detailMessageShowMore"
                            visible: dialog.detail.messageCut
                            x: 12
                            anchors.top: message.bottom
                            anchors.topMargin: 6
                            text: qsTr("显示更多")
                            textFormat: Text.PlainText
                            color: AppTheme.colors.primary
                            font.family: AppTheme.fontFamily
                            font.pixelSize: 12
                            font.underline: true
                            MouseArea {
                                anchors.fill: parent
                                cursorShape: Qt.PointingHandCursor
                                onClicked: dialog.detail.showMoreMessage()
                            }
                        }
                    }
                }

                // The meta rows.
                Repeater {
                    model: [
                        { icon: "shop", label: qsTr("接收账号"), value: dialog.detail.accountText, name: "account" },
                        { icon: "bell", label: qsTr("通知类型"), value: dialog.detail.typeLabel, name: "type" },
                        { icon: "clock", label: qsTr("时间"), value: dialog.detail.fullTime, name: "time" }
                    ]
                    Row {
                        required property var modelData
                        width: bodyColumn.width
                        spacing: 8
                        NoticeGlyph { name: parent.modelData.icon; size: 16; color: AppTheme.colors.onSurfaceVariant }
                        Text {
                            width: 64
                            text: parent.modelData.label
                            textFormat: Text.PlainText
                            color: AppTheme.colors.onSurfaceVariant
                            font.family: AppTheme.fontFamily
                            font.pixelSize: 12
                        }
                        TextEdit {
                            objectName: "detailMeta_" + parent.modelData.name
                            width: parent.width - 96
                            text: parent.modelData.value
                            textFormat: TextEdit.PlainText
                            readOnly: true
                            selectByMouse: true
                            wrapMode: TextEdit.Wrap
                            color: AppTheme.colors.onSurface
                            font.family: AppTheme.fontFamily
                            font.pixelSize: 12
                        }
                    }
                }

                // Why it cannot be handled directly.
                Rectangle {
                    objectName: "detailReason"
                    readonly property bool isError: dialog.detail.reasonIsError
                    visible: dialog.detail.reason.length > 0
                    width: parent.width
                    height: reasonText.implicitHeight + 20
                    radius: 14
                    color: isError ? AppTheme.colors.errorContainer : AppTheme.colors.secondaryContainer
                    NoticeGlyph {
                        id: reasonIcon
                        x: 12
                        anchors.verticalCenter: parent.verticalCenter
                        name: parent.isError ? "error" : "info"
                        size: 18
                        color: parent.isError ? AppTheme.colors.onErrorContainer : AppTheme.colors.onSecondaryContainer
                    }
                    Text {
                        id: reasonText
                        anchors.left: reasonIcon.right
                        anchors.leftMargin: 8
                        anchors.right: parent.right
                        anchors.rightMargin: 12
                        anchors.verticalCenter: parent.verticalCenter
                        text: dialog.detail.reason
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        color: parent.isError ? AppTheme.colors.onErrorContainer : AppTheme.colors.onSecondaryContainer
                        font.family: AppTheme.fontFamily
                        font.pixelSize: 12
                    }
                }
            }
        }

        // ---- footer ----
        Item {
            id: footer
            anchors.bottom: parent.bottom
            width: parent.width
            height: 64
            Rectangle { width: parent.width; height: 1; color: AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.5) }
            Row {
                objectName: "detailButtons"
                anchors.right: parent.right
                anchors.rightMargin: 20
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8
                Repeater {
                    model: dialog.detail.buttons
                    NoticeButton {
                        required property string modelData
                        objectName: "detailButton_" + modelData
                        height: 36
                        fontSize: 12
                        iconSize: 16
                        tone: modelData === "close" ? AppTheme.colors.onSurfaceVariant : AppTheme.colors.primary
                        look: modelData === "close" ? "plain" : (modelData === "openConversation" ? "tonal" : "filled")
                        icon: modelData === "openConversation" ? "open_in_new"
                            : modelData === "reply" ? "chat"
                            : modelData === "startConversation" ? "person_add" : ""
                        label: modelData === "openConversation" ? qsTr("打开会话")
                             : modelData === "reply" ? qsTr("私信", "detail reply")
                             : modelData === "startConversation" ? qsTr("发起私信") : qsTr("关闭")
                        onClicked: dialog.answer(modelData === "close" ? "" : modelData)
                    }
                }
            }
        }
    }
}
