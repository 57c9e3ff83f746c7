pragma ComponentBehavior: Bound
import QtQuick
import Ravovod

// The summary of the conversation's peer and the shared card: avatar, name, card badge
// ("Created" / "Pending"), handle, UID and relation chips, and the last save with who made
// it. From 282 px the badge stands beside the name; below 272 px the card is narrow.
Rectangle {
    id: summary
    objectName: "contactCardSummary"

    required property ContactCardPanelProvider card
    required property ContactCardPanelState panelState

    readonly property bool narrow: width < 272
    readonly property bool badgeInline: width >= 282
    readonly property bool exists: card ? card.exists : false
    readonly property string updatedText: card ? panelState.formatDateTime(card.updatedAt) : ""

    height: column.implicitHeight + 24
    radius: 16
    color: AppTheme.colors.surface
    border.width: 1
    border.color: AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.6)

    component StatusBadge: Rectangle {
        id: statusBadge
        property bool compact: false
        objectName: "contactCardSummaryBadge"
        width: badgeRow.implicitWidth + (compact ? 12 : 16)
        height: compact ? 20 : 24
        radius: height / 2
        color: summary.exists ? AppTheme.withAlpha(AppTheme.colors.secondaryContainer, 0.92)
                              : AppTheme.withAlpha(AppTheme.colors.tertiaryContainer, 0.9)
        Row {
            id: badgeRow
            anchors.centerIn: parent
            spacing: 4
            ContactCardGlyph {
                anchors.verticalCenter: parent.verticalCenter
                name: summary.exists ? "badge" : "edit_note"
                size: statusBadge.compact ? 11 : 13
                color: summary.exists ? AppTheme.colors.onSecondaryContainer : AppTheme.colors.onTertiaryContainer
            }
            Text {
                objectName: "contactCardSummaryBadgeText"
                anchors.verticalCenter: parent.verticalCenter
                text: summary.exists ? qsTr("已建档") : qsTr("待创建")
                textFormat: Text.PlainText
                color: summary.exists ? AppTheme.colors.onSecondaryContainer : AppTheme.colors.onTertiaryContainer
                font.family: AppTheme.fontFamily
                font.pixelSize: 11
                font.weight: Font.DemiBold
            }
        }
    }
    component InfoChip: Rectangle {
        property string icon: ""
        property string label: ""
        property real maxWidth: 120
        width: Math.min(maxWidth, chipText.implicitWidth + 30)
        height: 22
        radius: 11
        color: AppTheme.colors.surfaceContainerHigh
        ContactCardGlyph {
            id: chipIcon
            x: 7
            anchors.verticalCenter: parent.verticalCenter
            name: parent.icon
            size: 12
            color: AppTheme.colors.onSurfaceVariant
        }
        Text {
            id: chipText
            anchors.left: chipIcon.right
            anchors.leftMargin: 4
            anchors.right: parent.right
            anchors.rightMargin: 7
            anchors.verticalCenter: parent.verticalCenter
            text: parent.label
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: AppTheme.colors.onSurfaceVariant
            font.family: AppTheme.fontFamily
            font.pixelSize: 11
        }
    }

    Column {
        id: column
        x: 12
        y: 12
        width: summary.width - 24
        spacing: 8

        Item {
            width: parent.width
            height: Math.max(avatar.height, identity.implicitHeight)
            Rectangle {
                id: avatar
                objectName: "contactCardSummaryAvatar"
                width: summary.narrow ? 36 : 40
                height: width
                radius: width / 2
                clip: true
                color: AppTheme.colors.surfaceContainerHigh
                Image {
                    anchors.fill: parent
                    visible: summary.panelState.avatarUrl !== "" && status === Image.Ready
                    source: summary.panelState.avatarUrl
                    fillMode: Image.PreserveAspectCrop
                    asynchronous: true
                }
                ContactCardGlyph {
                    anchors.centerIn: parent
                    visible: summary.panelState.avatarUrl === ""
                    name: "person"
                    size: 20
                    color: AppTheme.colors.onSurfaceVariant
                }
            }
            Column {
                id: identity
                anchors.left: avatar.right
                anchors.leftMargin: 10
                anchors.right: parent.right
                anchors.rightMargin: summary.badgeInline ? 10 : 0
                spacing: 4
                Row {
                    width: parent.width
                    spacing: 6
                    Text {
                        objectName: "contactCardSummaryName"
                        width: Math.min(implicitWidth, parent.width - (inlineBadge.visible ? inlineBadge.width + 6 : 0))
                        text: summary.panelState.peerName
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        maximumLineCount: summary.narrow ? 1 : 2
                        elide: Text.ElideRight
                        color: AppTheme.colors.onSurface
                        font.family: AppTheme.fontFamily
                        font.pixelSize: 15
                        font.weight: Font.Bold
                    }
                    StatusBadge {
                        id: inlineBadge
                        visible: summary.badgeInline
                        compact: true
                    }
                }
                Text {
                    objectName: "contactCardSummaryHandle"
                    width: parent.width
                    text: summary.panelState.handleText(Qt.uiLanguage, summary.panelState.summaryRevision)
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: AppTheme.colors.onSurfaceVariant
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 12
                }
                Flow {
                    width: parent.width
                    spacing: 4
                    InfoChip {
                        objectName: "contactCardSummaryUid"
                        icon: "badge"
                        label: summary.panelState.uidText(Qt.uiLanguage, summary.panelState.summaryRevision)
                        maxWidth: summary.narrow ? 152 : 172
                    }
                    InfoChip {
                        objectName: "contactCardSummaryRelation"
                        icon: "link"
                        label: summary.panelState.relationText(Qt.uiLanguage, summary.panelState.summaryRevision)
                        maxWidth: summary.narrow ? 104 : 120
                    }
                }
            }
        }
        Item {
            width: parent.width
            height: belowBadge.visible ? belowBadge.height : 0
            StatusBadge {
                id: belowBadge
                anchors.right: parent.right
                visible: !summary.badgeInline
            }
        }
        Item {
            width: parent.width
            height: 18
            Row {
                id: updated
                spacing: 4
                anchors.verticalCenter: parent.verticalCenter
                ContactCardGlyph { anchors.verticalCenter: parent.verticalCenter; name: "clock"; size: 13; color: AppTheme.colors.onSurfaceVariant }
                Text {
                    objectName: "contactCardSummaryUpdated"
                    text: summary.updatedText !== "" ? summary.updatedText : qsTr("未保存")
                    textFormat: Text.PlainText
                    color: AppTheme.colors.onSurface
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                }
            }
            Text {
                objectName: "contactCardSummaryUpdatedBy"
                anchors.left: updated.right
                anchors.leftMargin: 8
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                horizontalAlignment: Text.AlignRight
                visible: summary.card && summary.card.updatedByDisplayName.trim() !== ""
                text: qsTr("更新人：%1").arg(summary.card ? summary.card.updatedByDisplayName : "")
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: AppTheme.colors.onSurfaceVariant
                font.family: AppTheme.fontFamily
                font.pixelSize: 11
            }
        }
    }
}
