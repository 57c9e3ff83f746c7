import QtQuick
import Ravovod

// Why a DM could not start: the title (banned or not), the reason, how the two accounts
// follow each other, the cache note and the advice. Its button or a click beside it closes it.
ChatDialogCard {
    id: card

    property var dialog: ({})
    readonly property var info: dialog.panel ?? null

    objectName: "dmPermissionDialog"
    maxWidth: 440

    Row {
        width: parent.width
        spacing: 12
        ChatGlyph {
            objectName: "dmPermissionIcon"
            name: card.info && card.info.banned ? "block" : "chat"
            size: 28
            color: AppTheme.colors.tertiary
            anchors.verticalCenter: parent.verticalCenter
        }
        Text {
            objectName: "dmPermissionTitle"
            width: parent.width - 40
            anchors.verticalCenter: parent.verticalCenter
            text: card.info ? card.info.title : ""
            color: AppTheme.colors.onSurface
            font.family: AppTheme.fontFamily
            font.pixelSize: AppTheme.text.titleLarge.size
            font.weight: Font.DemiBold
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
        }
    }

    Rectangle {
        width: parent.width
        height: reasonText.implicitHeight + 24
        radius: 12
        color: AppTheme.withAlpha(AppTheme.colors.errorContainer, 0.6)
        Text {
            id: reasonText
            objectName: "dmPermissionReason"
            x: 12
            y: 12
            width: parent.width - 24
            text: card.info ? card.info.reason : ""
            color: AppTheme.colors.onErrorContainer
            font.family: AppTheme.fontFamily
            font.pixelSize: AppTheme.text.bodyMedium.size
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
        }
    }

    Column {
        objectName: "dmPermissionRows"
        width: parent.width
        spacing: 8
        Repeater {
            model: card.info ? card.info.rows : []
            delegate: Row {
                id: permissionRow
                required property var modelData
                required property int index
                objectName: "dmPermissionRow" + permissionRow.index
                width: parent ? parent.width : 0
                spacing: 8
                Text {
                    objectName: "dmPermissionRowLabel" + permissionRow.index
                    width: 132
                    text: permissionRow.modelData.label
                    color: AppTheme.colors.onSurfaceVariant
                    font.family: AppTheme.fontFamily
                    font.pixelSize: AppTheme.text.bodyMedium.size
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                }
                Text {
                    objectName: "dmPermissionRowValue" + permissionRow.index
                    width: parent.width - 140
                    text: permissionRow.modelData.value
                    color: AppTheme.colors.onSurface
                    font.family: AppTheme.fontFamily
                    font.pixelSize: AppTheme.text.bodyMedium.size
                    font.weight: Font.DemiBold
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                }
            }
        }
    }

    Text {
        objectName: "dmPermissionCacheNote"
        visible: text !== ""
        width: parent.width
        text: card.info ? card.info.cacheNote : ""
        color: AppTheme.colors.onSurfaceVariant
        font.family: AppTheme.fontFamily
        font.pixelSize: AppTheme.text.bodySmall.size
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
    }

    Text {
        objectName: "dmPermissionAdvice"
        width: parent.width
        text: card.info ? card.info.advice : ""
        color: AppTheme.colors.onSurfaceVariant
        font.family: AppTheme.fontFamily
        font.pixelSize: AppTheme.text.bodySmall.size
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
    }

    ChatDialogButton {
        objectName: "dmPermissionButton"
        anchors.right: parent.right
        filled: true
        label: card.info ? card.info.buttonLabel : ""
        onClicked: DialogHelper.answer(card.dialog.id, "confirm")
    }
}
