pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic as Basic
import Ravovod

// The chat header: the peer's avatar, name (with a "deactivated" pill), the subtitle, the
// conversation-profile button, the more-actions menu and the unread badge.
Item {
    id: header
    objectName: "chatHeader"

    property ChatWorkspaceState ws: null
    readonly property ChatPaneState paneState: ws ? ws.pane : null
    property bool profileActionAvailable: false
    signal openConversationProfile()
    signal openTranslationSettings()
    signal actionChosen(string action)


    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.6)
    }

    ConversationAvatar {
        id: avatar
        objectName: "chatHeaderAvatar"
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        url: header.paneState ? header.paneState.peerAvatar : ""
        name: header.paneState ? header.paneState.peerName : ""
        radius: 18
    }

    Column {
        anchors.left: avatar.right
        anchors.leftMargin: 10
        anchors.right: actions.left
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2
        Row {
            width: parent.width
            spacing: 6
            Text {
                objectName: "chatHeaderName"
                width: Math.min(implicitWidth, parent.width - (pill.visible ? pill.width + 6 : 0))
                text: header.paneState ? header.paneState.peerName : ""
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: AppTheme.colors.onSurface
                font.family: AppTheme.fontFamily
                font.pixelSize: 15
                font.weight: Font.Bold
            }
            Rectangle {
                id: pill
                objectName: "chatHeaderDeactivatedPill"
                visible: header.paneState !== null && header.paneState.peerDeactivated
                anchors.verticalCenter: parent.verticalCenter
                width: pillText.implicitWidth + 12
                height: 18
                radius: 9
                color: AppTheme.colors.errorContainer
                Text {
                    id: pillText
                    anchors.centerIn: parent
                    text: qsTr("已注销")
                    color: AppTheme.colors.onErrorContainer
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 11
                }
            }
        }
        Text {
            objectName: "chatHeaderSubtitle"
            width: parent.width
            text: header.paneState ? header.paneState.headerSubtitle : ""
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: AppTheme.colors.onSurfaceVariant
            font.family: AppTheme.fontFamily
            font.pixelSize: 12
        }
    }

    Row {
        id: actions
        anchors.right: parent.right
        anchors.rightMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4

        ChatIconButton {
            objectName: "chatTranslationSettingsButton"
            visible: !!header.ws && !!header.ws.authProvider && header.ws.authProvider.canUseTranslation
            icon: "tune"
            tooltip: qsTr("翻译设置")
            onClicked: header.openTranslationSettings()
        }
        ChatIconButton {
            objectName: "chatProfileButton"
            icon: "contact"
            tooltip: qsTr("会话资料")
            enabled: header.profileActionAvailable
            onClicked: header.openConversationProfile()
        }
        ChatIconButton {
            id: moreButton
            objectName: "chatMoreButton"
            icon: "more"
            tooltip: qsTr("更多操作")
            onClicked: menu.open()

            Basic.Popup {
                id: menu
                objectName: "chatHeaderMenu"
                y: moreButton.height + 4
                x: moreButton.width - width
                width: 220
                padding: 6
                onOpenedChanged: OverlayTracker.setOpen(menu, opened)
                background: Rectangle {
                    radius: 12
                    color: AppTheme.colors.surface
                    border.width: 1
                    border.color: AppTheme.colors.outlineVariant
                }
                contentItem: Column { // qmllint disable deferred-property-id
                    spacing: 0
                    Repeater {
                        model: header.paneState ? header.paneState.menuEntries : []
                        Column {
                            id: menuEntry
                            required property var modelData
                            width: 208
                            Rectangle {
                                visible: menuEntry.modelData.divider
                                width: parent.width
                                height: visible ? 1 : 0
                                color: AppTheme.colors.outlineVariant
                            }
                            Rectangle {
                                objectName: "chatMenuEntry_" + menuEntry.modelData.action
                                width: parent.width
                                height: menuEntry.modelData.destructive ? 48 : 36
                                radius: 8
                                color: entryMouse.containsMouse ? AppTheme.withAlpha(AppTheme.colors.onSurface, 0.06) : "transparent"
                                Column {
                                    anchors.left: parent.left
                                    anchors.leftMargin: 10
                                    anchors.verticalCenter: parent.verticalCenter
                                    Text {
                                        text: menuEntry.modelData.title
                                        color: menuEntry.modelData.destructive ? AppTheme.colors.error : AppTheme.colors.onSurface
                                        font.family: AppTheme.fontFamily
                                        font.pixelSize: 13
                                    }
                                    Text {
                                        visible: menuEntry.modelData.subtitle !== ""
                                        text: menuEntry.modelData.subtitle
                                        color: AppTheme.withAlpha(AppTheme.colors.error, 0.75)
                                        font.family: AppTheme.fontFamily
                                        font.pixelSize: 11
                                    }
                                }
                                MouseArea {
                                    id: entryMouse
                                    anchors.fill: parent
                                    hoverEnabled: true
                                    onClicked: {
                                        menu.close();
                                        header.actionChosen(menuEntry.modelData.action);
                                        if (header.paneState) header.paneState.chooseHeaderAction(menuEntry.modelData.action);
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
        Rectangle {
            objectName: "chatHeaderUnreadBadge"
            visible: header.paneState !== null && header.paneState.unreadCount > 0
            anchors.verticalCenter: parent.verticalCenter
            width: visible ? badgeRow.implicitWidth + 12 : 0
            height: 22
            radius: 11
            color: AppTheme.helpers.unreadBadgeBackground
            Row {
                id: badgeRow
                anchors.centerIn: parent
                spacing: 3
                ChatGlyph {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "chat_unread"
                    size: 13
                    strokeWidth: 2.2
                    color: AppTheme.helpers.unreadBadgeForeground
                }
                Text {
                    objectName: "chatHeaderUnreadCount"
                    anchors.verticalCenter: parent.verticalCenter
                    text: header.paneState ? String(header.paneState.unreadCount) : ""
                    color: AppTheme.helpers.unreadBadgeForeground
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 11
                    font.weight: Font.DemiBold
                }
            }
        }
    }
}
