import QtQuick
import Ravovod

// The keyboard help: a title and the composer's keys, each a bordered chip and its label.
Rectangle {
    id: panel
    objectName: "composerShortcutPanel"


    readonly property var entries: [
        { key: "Enter", label: QT_TR_NOOP("发送") },
        { key: "Ctrl+Enter", label: QT_TR_NOOP("快速发送") },
        { key: "Shift+Enter", label: QT_TR_NOOP("换行") },
        { key: "Ctrl+F", label: QT_TR_NOOP("翻译文本") },
        { key: "Ctrl+K", label: QT_TR_NOOP("翻译文本") }
    ]

    implicitHeight: column.implicitHeight + 28
    radius: 16
    color: AppTheme.colors.surfaceContainerHigh
    border.width: 1
    border.color: AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.8)

    Column {
        id: column
        x: 14
        y: 14
        width: parent.width - 28
        spacing: 12
        Row {
            spacing: 8
            ComposerGlyph {
                name: "keyboard_command_key"
                size: 18
                color: AppTheme.colors.primary
            }
            Text {
                objectName: "composerShortcutTitle"
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("快捷键")
                color: AppTheme.colors.onSurface
                font.family: AppTheme.fontFamily
                font.pixelSize: 14
                font.weight: Font.Bold
            }
        }
        Flow {
            width: parent.width
            spacing: 10
            Repeater {
                model: panel.entries
                delegate: Row {
                    id: shortcutEntry
                    objectName: "composerShortcutEntry"
                    required property var modelData
                    property string keyText: shortcutEntry.modelData.key
                    property string labelText: qsTr(shortcutEntry.modelData.label)
                    spacing: 6
                    Rectangle {
                        width: keyLabel.implicitWidth + 12
                        height: 22
                        radius: 6
                        color: AppTheme.colors.surface
                        border.width: 1
                        border.color: AppTheme.colors.outlineVariant
                        Text {
                            id: keyLabel
                            anchors.centerIn: parent
                            text: shortcutEntry.modelData.key
                            color: AppTheme.colors.onSurface
                            font.family: AppTheme.fontFamily
                            font.pixelSize: 11
                            font.weight: Font.DemiBold
                        }
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTr(shortcutEntry.modelData.label)
                        color: AppTheme.colors.onSurfaceVariant
                        font.family: AppTheme.fontFamily
                        font.pixelSize: 12
                    }
                }
            }
        }
    }
}
