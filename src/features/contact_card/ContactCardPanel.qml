pragma ComponentBehavior: Bound
import QtQuick
import Ravovod

// The contact-card panel beside the chat: the shared card of the open conversation's peer.
// Without a conversation, or for an internal notice conversation, the whole panel is an
// empty state. Otherwise: the summary card, then the loading placeholder, the error card,
// the permission card or the form (with the read-only banner when the card may only be
// viewed), and the bottom bar with the save state and the save button.
Item {
    id: panel
    objectName: "contactCardPanel"

    property MessageProvider messageProvider: WindowContext.root ? WindowContext.root.messageProvider : null
    property string accountId: ""
    readonly property alias panelState: st
    readonly property ContactCardPanelProvider card: st.card

    readonly property bool canView: card ? card.canView : false
    readonly property bool editable: card ? card.canEdit : false

    ContactCardPanelState {
        id: st
        messageProvider: panel.messageProvider
        accountId: panel.accountId
    }

    ContactCardEmptyState {
        objectName: "contactCardNoConversation"
        anchors.fill: parent
        visible: !st.hasConversation
        icon: "badge"
        title: qsTr("未选择会话")
        message: qsTr("请先在中间聊天区域选择一个会话，再查看或编辑共享名片。")
    }
    ContactCardEmptyState {
        objectName: "contactCardNoticeConversation"
        anchors.fill: parent
        visible: st.hasConversation && !!panel.card && panel.card.noticeConversation
        icon: "announcement"
        title: qsTr("内部通知不支持名片")
        message: qsTr("主管消息和系统消息属于内部通知中心聚合内容，不对应真实 TikTok 会话，因此这里不提供客户名片查看或编辑能力。")
    }

    Item {
        id: body
        anchors.fill: parent
        visible: st.hasConversation && !!panel.card && !panel.card.noticeConversation

        Flickable {
            id: scroller
            objectName: "contactCardScroll"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.bottom: bottomBar.top
            contentHeight: form.implicitHeight + 24
            clip: true
            boundsBehavior: Flickable.StopAtBounds

            Column {
                id: form
                x: 12
                y: 12
                width: scroller.width - 24
                spacing: 8

                ContactCardSummary {
                    width: parent.width
                    card: panel.card
                    panelState: st
                }
                // Loading: the form's placeholder while its first reply is awaited.
                WorkstationContactCardFormSkeleton {
                    objectName: "contactCardLoading"
                    visible: !!panel.card && panel.card.loading
                    width: parent.width
                }
                ContactCardNotice {
                    objectName: "contactCardErrorCard"
                    visible: !!panel.card && !panel.card.loading && panel.card.hasError
                    width: parent.width
                    error: true
                    icon: "error"
                    // A refused or failed save says so; only a failed load is a load.
                    readonly property bool conflict: !!panel.card && panel.card.saveState === ContactCardPanelProvider.Conflict
                    readonly property bool saveFailed: !!panel.card && panel.card.statusMessage === ContactCardPanelProvider.SaveFailed
                    title: conflict ? qsTr("名片未保存") : saveFailed ? qsTr("名片保存失败") : qsTr("名片加载失败")
                    message: conflict ? qsTr("已被其他客服更新") : panel.card ? panel.card.errorText : ""
                    actionText: qsTr("重新加载")
                    onAction: panel.card.reload()
                }
                ContactCardNotice {
                    objectName: "contactCardReadOnlyBanner"
                    visible: !!panel.card && !panel.card.loading && !panel.card.hasError && panel.canView && !panel.editable
                    width: parent.width
                    icon: "eye"
                    message: qsTr("当前绑定仅具备查看权限，名片内容为共享只读态，不能直接保存修改。")
                }
                ContactCardNotice {
                    objectName: "contactCardPermissionCard"
                    visible: !!panel.card && !panel.card.loading && !panel.card.hasError && !panel.canView
                    width: parent.width
                    error: true
                    icon: "person_lock"
                    title: qsTr("暂无查看权限")
                    message: qsTr("当前客服与该 TikTok 账号的绑定没有 can_view_profile 权限，无法查看共享名片内容。")
                }
                Column {
                    objectName: "contactCardForm"
                    visible: !!panel.card && !panel.card.loading && !panel.card.hasError && panel.canView
                    width: parent.width
                    spacing: 8
                    Repeater {
                        model: [["basic", "badge"], ["contact", "contact_phone"], ["opportunity", "insights"], ["followup", "event_note"]]
                        ContactCardSection {
                            required property var modelData
                            width: form.width
                            sectionKey: modelData[0]
                            icon: modelData[1]
                            card: panel.card
                            panelState: st
                            editable: panel.editable
                        }
                    }
                }
            }
        }
        ContactCardBottomBar {
            id: bottomBar
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            card: panel.card
            panelState: st
        }
    }
}
