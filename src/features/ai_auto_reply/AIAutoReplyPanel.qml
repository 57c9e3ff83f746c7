pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic as Basic
import Ravovod

// The review of the assistant's drafted replies for the selected account (empty: every
// account), in the home screen's right panel. While the first load runs it is a loading
// placeholder; then the error and read-only banners above a list that scrolls (pull it down
// to refresh): the runtime overview, the run in focus with its editors and decisions, and
// the recent runs. Below 380 px wide it is compact.
Item {
    id: panel
    objectName: "aiAutoReplyPanel"

    property MessageProvider messageProvider: WindowContext.root ? WindowContext.root.messageProvider : null
    property AuthProvider auth: WindowContext.root ? WindowContext.root.authProvider : null
    property AccountProvider accounts: WindowContext.root ? WindowContext.root.accountProvider : null
    property string accountId: ""
    readonly property alias panelState: st
    readonly property AIAutoReplyProvider review: st.review
    readonly property bool compact: width < 380
    readonly property real gap: compact ? 10 : 14

    AIAutoReplyPanelState {
        id: st
        messageProvider: panel.messageProvider
        auth: panel.auth
        accounts: panel.accounts
        accountId: panel.accountId
    }

    WorkstationAutoReplyPanelSkeleton {
        anchors.fill: parent
        visible: !!panel.review && panel.review.loading
    }

    Item {
        id: body
        anchors.fill: parent
        visible: !!panel.review && !panel.review.loading

        Column {
            id: banners
            readonly property bool shown: errorBanner.visible || readOnlyBanner.visible
            x: panel.gap
            y: panel.gap
            width: parent.width - panel.gap * 2
            spacing: 8
            AIReviewBanner {
                id: errorBanner
                objectName: "errorBanner"
                visible: !!panel.review && panel.review.errorText.trim() !== ""
                width: parent.width
                compact: panel.compact
                tone: "error"
                icon: "warning"
                title: qsTr("服务端返回异常")
                message: panel.review ? panel.review.errorText : ""
            }
            AIReviewBanner {
                id: readOnlyBanner
                objectName: "readOnlyBanner"
                visible: !!panel.review && panel.review.readOnlyView
                width: parent.width
                compact: panel.compact
                tone: "neutral"
                icon: "lock"
                title: qsTr("当前账号只有只读权限")
                message: panel.review && panel.review.canUseAutoReply ? qsTr("当前账号缺少发送权限，因此只能只读查看 AI 建议。")
                                                                      : qsTr("请联系管理员开启 can_use_auto_reply 后再处理 AI 自动回复。")
            }
        }

        Flickable {
            id: scroller
            objectName: "aiReviewScroll"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: banners.shown ? banners.bottom : parent.top
            anchors.topMargin: banners.shown ? 8 : 0
            anchors.bottom: parent.bottom
            contentHeight: sections.implicitHeight + panel.gap * 2
            clip: true
            Basic.ScrollBar.vertical: ThemedScrollBar { }
            // Pulled down past its top by 64 px and let go: a silent reload.
            property bool pulled: false
            onContentYChanged: if (dragging && contentY < -64) pulled = true
            onDraggingChanged: {
                if (dragging || !pulled) return;
                pulled = false;
                pullRefreshing = true;
                panel.review.refresh();
            }
            // The indicator stays until the reload it started ends.
            property bool pullRefreshing: false
            Connections {
                target: panel.review
                function onStateChanged() { if (!panel.review.refreshing) scroller.pullRefreshing = false; }
            }

            AIReviewGlyph {
                objectName: "pullIndicator"
                anchors.horizontalCenter: parent.horizontalCenter
                y: -scroller.contentY - 30
                visible: scroller.contentY < -8 || scroller.pullRefreshing
                name: "refresh"
                size: 18
                color: AppTheme.colors.primary
                rotation: Math.min(360, -scroller.contentY * 4)
            }

            Column {
                id: sections
                x: panel.gap
                y: panel.gap
                width: scroller.width - panel.gap * 2
                spacing: panel.gap

                // The runtime overview.
                AIReviewSectionCard {
                    objectName: "overviewSection"
                    width: parent.width
                    compact: panel.compact
                    title: qsTr("状态总览")
                    trailing: Component {
                        Row {
                            spacing: 6
                            Spinner {
                                objectName: "refreshSpinner"
                                visible: !!panel.review && panel.review.refreshing
                                anchors.verticalCenter: parent.verticalCenter
                                width: 14
                                height: 14
                            }
                            Rectangle {
                                id: refreshButton
                                objectName: "refreshButton"
                                enabled: !!panel.review && !panel.review.refreshing
                                width: 30
                                height: 30
                                radius: 10
                                color: refreshArea.containsMouse && enabled ? AppTheme.withAlpha(AppTheme.colors.onSurface, 0.08) : "transparent"
                                opacity: enabled ? 1 : 0.4
                                Accessible.role: Accessible.Button
                                Accessible.name: qsTr("刷新")
                                AIReviewGlyph { anchors.centerIn: parent; name: "refresh"; size: 16; color: AppTheme.colors.onSurfaceVariant }
                                MouseArea {
                                    id: refreshArea
                                    anchors.fill: parent
                                    enabled: refreshButton.enabled
                                    hoverEnabled: true
                                    cursorShape: Qt.PointingHandCursor
                                    onClicked: panel.review.refresh()
                                }
                                HoverTip { text: qsTr("刷新"); delayMs: 400 }
                            }
                        }
                    }

                    // The selected account.
                    Item {
                        width: parent.width
                        height: Math.max(avatarBox.height, accountText.implicitHeight)
                        Item {
                            id: avatarBox
                            width: panel.compact ? 40 : 48
                            height: width
                            readonly property string url: AccountViewHelpers.avatarUrl(st.accountAvatar)
                            AccountViewAvatar {
                                anchors.fill: parent
                                size: parent.width
                                url: avatarBox.url
                                visible: avatarBox.url !== ""
                            }
                            Rectangle {
                                anchors.fill: parent
                                visible: avatarBox.url === ""
                                radius: width / 2
                                color: AppTheme.withAlpha(AppTheme.colors.primary, 0.1)
                                AIReviewGlyph { anchors.centerIn: parent; name: "robot"; size: parent.width * 0.5; color: AppTheme.colors.primary }
                            }
                        }
                        Column {
                            id: accountText
                            anchors.left: avatarBox.right
                            anchors.leftMargin: 10
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 2
                            Text {
                                objectName: "accountName"
                                width: parent.width
                                text: st.accountDisplayName !== "" ? st.accountDisplayName
                                      : (st.hasAccount && st.accountUsername !== "" ? st.accountUsername : qsTr("未选中账号"))
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                color: AppTheme.colors.onSurface
                                font.family: AppTheme.fontFamily
                                font.pixelSize: panel.compact ? 14 : 15
                                font.weight: Font.Bold
                            }
                            Text {
                                objectName: "accountSubtitle"
                                width: parent.width
                                text: st.hasAccount ? "@" + st.accountUsername + " · ID " + panel.accountId.trim()
                                                    : qsTr("切换左侧账号后，这里会展示该账号的服务端 AI 状态。")
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                maximumLineCount: panel.compact ? 1 : 2
                                elide: Text.ElideRight
                                color: AppTheme.colors.onSurfaceVariant
                                font.family: AppTheme.fontFamily
                                font.pixelSize: 12
                            }
                        }
                    }
                    Flow {
                        objectName: "accountBadges"
                        width: parent.width
                        spacing: 6
                        AIReviewStatusBadge {
                            objectName: "enabledBadge"
                            compact: panel.compact
                            icon: "bolt"
                            tone: panel.review && panel.review.accountEnabled ? "primary" : "neutral"
                            label: panel.review && panel.review.accountEnabled ? qsTr("AI 已启用") : qsTr("AI 未启用")
                        }
                        AIReviewStatusBadge {
                            objectName: "modeBadge"
                            compact: panel.compact
                            icon: panel.review && panel.review.autoReplyMode ? "flash" : "shield"
                            tone: "secondary"
                            label: panel.review && panel.review.autoReplyMode ? qsTr("全自动发送") : qsTr("人工审核")
                        }
                        AIReviewStatusBadge {
                            objectName: "pendingBadge"
                            compact: panel.compact
                            icon: "inbox"
                            tone: "tertiary"
                            label: qsTr("当前待审核") + " " + (panel.review ? panel.review.pendingReviewCount : 0)
                        }
                    }
                    Flow {
                        id: tiles
                        objectName: "overviewTiles"
                        width: parent.width
                        spacing: 8
                        readonly property real tileWidth: width >= 250 ? (width - 8) / 2 : width
                        AIReviewInfoChip {
                            objectName: "tilePending"
                            width: tiles.tileWidth; compact: panel.compact; icon: "inbox"
                            label: qsTr("待审核"); value: panel.review ? String(panel.review.pendingReviewCount) : "0"
                        }
                        AIReviewInfoChip {
                            objectName: "tileTriggered"
                            width: tiles.tileWidth; compact: panel.compact; icon: "sparkles"
                            label: qsTr("24h 触发"); value: panel.review ? String(panel.review.triggered24h) : "0"
                        }
                        AIReviewInfoChip {
                            objectName: "tileSent"
                            width: tiles.tileWidth; compact: panel.compact; icon: "send"
                            label: qsTr("24h 已发送"); value: panel.review ? String(panel.review.sent24h) : "0"
                        }
                        AIReviewInfoChip {
                            objectName: "tileReviewable"
                            width: tiles.tileWidth; compact: panel.compact; icon: "group"
                            label: qsTr("可审核账号"); value: panel.review ? panel.review.reviewableText : "0"
                        }
                        AIReviewInfoChip {
                            objectName: "tileEnabled"
                            width: tiles.tileWidth; compact: panel.compact; icon: "bolt"
                            label: qsTr("AI 已启用"); value: panel.review ? String(panel.review.enabledAccountCount) : "0"
                        }
                        AIReviewInfoChip {
                            objectName: "tileFailed"
                            width: tiles.tileWidth; compact: panel.compact; icon: "error"
                            label: qsTr("24h 失败"); value: panel.review ? String(panel.review.failed24h) : "0"
                        }
                    }
                }

                // The run in focus.
                AIReviewSectionCard {
                    objectName: "pendingSection"
                    width: parent.width
                    compact: panel.compact
                    title: qsTr("待审核建议")
                    trailing: Component {
                        AIReviewStatusBadge {
                            objectName: "pendingCountBadge"
                            compact: panel.compact
                            icon: "pending_actions"
                            tone: "primary"
                            label: String(panel.review ? panel.review.pendingRuns.count : 0)
                        }
                    }
                    AIReviewEmptySection {
                        objectName: "pendingEmpty"
                        visible: !panel.review || !panel.review.hasFocusedRun
                        width: parent.width
                        compact: panel.compact
                        title: qsTr("当前没有待审核 AI 建议")
                        message: qsTr("服务端会在新的入站文本消息完成入库后异步生成建议，并通过 WebSocket 实时推送到这里。")
                    }
                    BoundLoader {
                        objectName: "focusedRunLoader"
                        width: parent.width
                        active: !!panel.review && panel.review.hasFocusedRun
                        visible: active
                        sourceComponent: Component {
                            AIFocusedRunView {
                                review: panel.review
                                compact: panel.compact
                            }
                        }
                    }
                }

                // The recent runs.
                AIReviewSectionCard {
                    objectName: "recentSection"
                    width: parent.width
                    compact: panel.compact
                    title: qsTr("最近执行记录")
                    trailing: Component {
                        AIReviewStatusBadge {
                            objectName: "recentCountBadge"
                            visible: !!panel.review && panel.review.recentRuns.count > 0
                            compact: panel.compact
                            icon: "history"
                            tone: "neutral"
                            label: String(panel.review ? panel.review.recentRuns.count : 0)
                        }
                    }
                    AIReviewEmptySection {
                        objectName: "recentEmpty"
                        visible: !panel.review || panel.review.recentRuns.count === 0
                        width: parent.width
                        compact: panel.compact
                        title: qsTr("当前还没有执行记录")
                        message: qsTr("这里优先展示服务端返回的最近执行记录，并叠加当前会话的实时更新。")
                    }
                    Column {
                        objectName: "recentRuns"
                        width: parent.width
                        spacing: 8
                        Repeater {
                            model: panel.review ? panel.review.recentRuns : null
                            delegate: AIRecentRunTile {
                                width: sections.width - (panel.compact ? 24 : 32)
                                compact: panel.compact
                                focusedRun: !!panel.review && runId === panel.review.focusedRunId
                                onPicked: (id) => panel.review.focusRun(id)
                            }
                        }
                    }
                }
            }
        }
    }
}
