pragma ComponentBehavior: Bound
import QtQuick
import Ravovod

// One session: the avatar (picture or initial, the signed-in dot, the pin badge), the name
// row with the type symbol and the suspicious-alias warning, the chips (area, label,
// status), the TikTok id or e-mail, and the pin button. Highlighted with a 2 px primary
// outline and a higher shadow.
Rectangle {
    id: card
    property real sessionId: 0
    property string displayName: ""
    property string initial: "?"
    property string avatarUrl: ""
    property bool loggedIn: false
    property bool pinned: false
    property string status: ""
    property string statusLabel: ""
    property string statusTone: "info"
    property string typeKey: "ordinary"
    property string typeLabel: ""
    property string areaName: ""
    property string labelName: ""
    property string subtitle: ""
    property bool aliasSuspicious: false
    property bool isSelected: false
    signal tapped()
    signal longPressed()
    signal togglePin()

    // The status and type in the window's language (the session record keeps one form).
    function statusText(value: string): string {
        switch (value) {
        case "on": return qsTr("在线")
        case "off": return qsTr("离线")
        case "expired": return qsTr("已过期")
        case "arrears": return qsTr("欠费")
        case "ban": return qsTr("已封禁")
        default: return qsTr("未知")
        }
    }
    readonly property string typeText: typeKey === "business" ? qsTr("企业账号") : qsTr("普通账号")

    readonly property color toneColor: statusTone === "success" ? "#4CAF50"
                                      : statusTone === "warning" ? "#FF9800"
                                      : statusTone === "error" ? "#F44336" : "#2196F3"

    height: Math.max(88, info.height + 32)
    radius: 16
    color: AppTheme.colors.surface
    border.width: isSelected ? 2 : 0
    border.color: AppTheme.colors.primary

    // Elevation 1, or 4 while highlighted: one offset shade (a list of thousands of cards
    // draws no layered shadows).
    Rectangle {
        anchors.fill: parent
        anchors.topMargin: card.isSelected ? 4 : 1
        anchors.bottomMargin: card.isSelected ? -4 : -1
        z: -1
        radius: card.radius
        color: AppTheme.withAlpha(AppTheme.colors.shadow, card.isSelected ? 0.18 : 0.08)
    }

    // The symbols' tooltips are made only while the pointer is on the card.
    HoverHandler { id: cardHover }

    MouseArea {
        anchors.fill: parent
        pressAndHoldInterval: 500
        onClicked: card.tapped()
        onPressAndHold: card.longPressed()
    }

    Rectangle {
        id: avatarBox
        x: 16
        anchors.verticalCenter: parent.verticalCenter
        width: 56
        height: 56
        radius: 28
        color: AppTheme.colors.primaryContainer
        Text {
            objectName: "cardInitial"
            anchors.centerIn: parent
            visible: card.avatarUrl === ""
            text: card.initial
            textFormat: Text.PlainText
            font.pixelSize: 24
            font.weight: Font.DemiBold
            color: AppTheme.colors.onPrimaryContainer
        }
        // Made only for a session with a picture.
        BoundLoader {
            active: card.avatarUrl !== ""
            anchors.fill: parent
            sourceComponent: DashboardAccountAvatar {
                size: 56
                // Relative upload paths are taken to the backend's origin.
                source: AccountViewHelpers.avatarUrl(card.avatarUrl)
                initial: ""
            }
        }
        Rectangle {
            objectName: "loggedInDot"
            visible: card.loggedIn
            width: 16
            height: 16
            radius: 8
            x: parent.width - 14
            y: parent.height - 14
            color: "#4CAF50"
            border.width: 2
            border.color: card.color
        }
        Rectangle {
            objectName: "pinBadge"
            visible: card.pinned
            x: -4
            y: -4
            width: 22
            height: 22
            radius: 11
            color: "#FFC107"
            border.width: 1
            border.color: Qt.rgba(1, 0.76, 0.03, 0.4)
            BoundLoader {
                active: card.pinned
                anchors.centerIn: parent
                sourceComponent: OverviewGlyph { size: 12; name: "pin"; filled: true; color: "white" }
            }
        }
    }

    Column {
        id: info
        x: 88
        anchors.verticalCenter: parent.verticalCenter
        width: card.width - 88 - 56
        spacing: 6
        Row {
            width: parent.width
            spacing: 6
            Text {
                objectName: "cardName"
                width: Math.min(implicitWidth, parent.width - 44)
                text: card.displayName
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: 15
                font.weight: Font.DemiBold
                color: AppTheme.colors.onSurface
            }
            OverviewGlyph {
                objectName: "typeIcon"
                anchors.verticalCenter: parent.verticalCenter
                size: 16
                name: card.typeKey === "business" ? "business" : "person"
                color: card.typeKey === "business" ? AppTheme.colors.primary : AppTheme.colors.secondary
                BoundLoader {
                    active: cardHover.hovered
                    anchors.fill: parent
                    sourceComponent: HoverTip { text: card.typeText }
                }
            }
            OverviewGlyph {
                objectName: "suspiciousIcon"
                visible: card.aliasSuspicious
                anchors.verticalCenter: parent.verticalCenter
                size: 16
                // No name, nothing drawn: the symbol is made only for a suspicious alias.
                name: card.aliasSuspicious ? "warning" : ""
                color: AppTheme.colors.error
                BoundLoader {
                    active: card.aliasSuspicious && cardHover.hovered
                    anchors.fill: parent
                    sourceComponent: HoverTip { text: qsTr("该账号疑似封禁") }
                }
            }
        }
        Flow {
            width: parent.width
            spacing: 6
            SessionChip {
                objectName: "areaChip"
                visible: card.areaName !== ""
                text: AccountViewHelpers.areaLabel(card.areaName, Qt.uiLanguage)
                tint: card.status === "on" ? "#4CAF50" : "#9E9E9E"
            }
            SessionChip {
                objectName: "labelChip"
                visible: card.labelName !== ""
                text: card.labelName
                icon: "tag"
                tint: AppTheme.colors.tertiary
            }
            SessionChip {
                objectName: "statusChip"
                text: card.statusText(card.status)
                tint: card.toneColor
            }
        }
        Text {
            objectName: "cardSubtitle"
            visible: card.subtitle !== ""
            width: parent.width
            text: card.subtitle
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: 12
            color: AppTheme.colors.onSurfaceVariant
        }
    }

    Rectangle {
        objectName: "pinButton"
        anchors.right: parent.right
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        width: 36
        height: 36
        radius: 18
        color: pinArea.containsMouse ? AppTheme.withAlpha(AppTheme.colors.onSurface, 0.08) : "transparent"
        OverviewGlyph {
            anchors.centerIn: parent
            size: 20
            name: "pin"
            filled: card.pinned
            color: card.pinned ? "#FFC107" : AppTheme.colors.onSurfaceVariant
        }
        MouseArea {
            id: pinArea
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: card.togglePin()
        }
        BoundLoader {
            active: cardHover.hovered
            anchors.fill: parent
            sourceComponent: HoverTip { text: card.pinned ? qsTr("取消顶置") : qsTr("顶置会话") }
        }
    }
}
