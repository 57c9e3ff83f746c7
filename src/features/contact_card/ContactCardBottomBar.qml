import QtQuick
import Ravovod

// The panel's bottom bar: the save state (icon and label; from 272 px the status line under
// it), the refresh button while a conflict is shown, and the save button (its text from
// 244 px), enabled only when the card is editable, edited and no save runs.
Rectangle {
    id: bar
    objectName: "contactCardBottomBar"

    required property ContactCardPanelProvider card
    required property ContactCardPanelState panelState

    readonly property bool editable: card ? card.canEdit : false
    readonly property string statusColorRole: {
        if (!card) return "primary";
        switch (card.saveState) {
        case ContactCardPanelProvider.Conflict:
        case ContactCardPanelProvider.Error: return "error";
        case ContactCardPanelProvider.Unsaved: return "tertiary";
        case ContactCardPanelProvider.Idle: return card.dirty ? "tertiary" : (card.exists ? "primary" : "secondary");
        default: return "primary";
        }
    }
    readonly property color statusColor: statusColorRole === "error" ? AppTheme.colors.error
                                       : statusColorRole === "tertiary" ? AppTheme.colors.tertiary
                                       : statusColorRole === "secondary" ? AppTheme.colors.secondary
                                       : AppTheme.colors.primary
    readonly property string messageText: card ? panelState.statusMessageText(card.statusMessage, Qt.uiLanguage) : ""

    height: 56
    color: AppTheme.colors.surface

    Rectangle { width: parent.width; height: 1; color: AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.6) }

    Row {
        id: status
        anchors.left: parent.left
        anchors.leftMargin: 12
        anchors.right: actions.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 6
        ContactCardGlyph {
            objectName: "contactCardStatusIcon"
            anchors.verticalCenter: parent.verticalCenter
            name: bar.card ? bar.panelState.statusIcon(bar.card.saveState, bar.card.dirty, bar.card.exists) : ""
            size: 15
            color: bar.statusColor
        }
        Column {
            width: status.width - 21
            anchors.verticalCenter: parent.verticalCenter
            Text {
                objectName: "contactCardStatusLabel"
                width: parent.width
                text: bar.card ? bar.panelState.statusLabel(bar.card.saveState, bar.card.dirty, bar.card.exists, Qt.uiLanguage) : ""
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: bar.statusColor
                font.family: AppTheme.fontFamily
                font.pixelSize: 13
                font.weight: Font.Bold
            }
            Text {
                objectName: "contactCardStatusMessage"
                width: parent.width
                visible: bar.width >= 272 && bar.messageText.trim() !== ""
                text: bar.messageText
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: AppTheme.colors.onSurfaceVariant
                font.family: AppTheme.fontFamily
                font.pixelSize: 11
            }
        }
    }
    Row {
        id: actions
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 6
        Rectangle {
            id: refresh
            objectName: "contactCardRefreshButton"
            visible: bar.card && bar.card.saveState === ContactCardPanelProvider.Conflict
            width: 34
            height: 34
            radius: 17
            color: refreshMouse.containsMouse ? AppTheme.withAlpha(AppTheme.colors.error, 0.12) : "transparent"
            ContactCardGlyph { anchors.centerIn: parent; name: "refresh"; size: 18; color: AppTheme.colors.error }
            MouseArea {
                id: refreshMouse
                anchors.fill: parent
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                onClicked: bar.card.refreshFromConflict()
            }
            HoverTip { text: qsTr("刷新最新名片快照"); delayMs: 400 }
        }
        Rectangle {
            id: saveButton
            objectName: "contactCardSaveButton"
            readonly property bool withText: bar.width >= 244
            readonly property bool saving: bar.card ? bar.card.saving : false
            enabled: bar.card ? bar.card.canSave : false
            width: withText ? saveRow.implicitWidth + 24 : 36
            height: 36
            radius: 18
            color: enabled ? AppTheme.colors.primary : AppTheme.colors.surfaceContainerHigh
            Row {
                id: saveRow
                anchors.centerIn: parent
                spacing: 6
                Spinner {
                    visible: saveButton.saving
                    anchors.verticalCenter: parent.verticalCenter
                    width: 14
                    height: 14
                }
                ContactCardGlyph {
                    visible: !saveButton.saving
                    anchors.verticalCenter: parent.verticalCenter
                    name: "save"
                    size: 15
                    color: saveButton.enabled ? AppTheme.colors.onPrimary : AppTheme.colors.onSurfaceVariant
                }
                Text {
                    objectName: "contactCardSaveText"
                    visible: saveButton.withText
                    anchors.verticalCenter: parent.verticalCenter
                    text: saveButton.saving ? qsTr("保存中") : (bar.editable ? qsTr("保存") : qsTr("只读"))
                    textFormat: Text.PlainText
                    color: saveButton.enabled ? AppTheme.colors.onPrimary : AppTheme.colors.onSurfaceVariant
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                }
            }
            MouseArea {
                anchors.fill: parent
                enabled: saveButton.enabled
                cursorShape: Qt.PointingHandCursor
                onClicked: bar.card.save()
            }
        }
    }
}
