pragma ComponentBehavior: Bound
import QtQuick
import Ravovod

// The live status details: the health in its tone, eleven rows (label column of 88 px, the
// value in bold in the row's tone, one line), the connection, DM, monitor and WS notes, and
// a close button. The figures follow the window while it is open.
Item {
    id: card
    objectName: "statusDetailsDialog"

    property var dialog: ({})
    readonly property StatusBarState info: dialog.panel ?? null

    width: 460 + 48
    height: Math.min(420, body.implicitHeight) + header.height + footer.height

    StatusTone { id: tones }
    // The label column is 88 px; a language whose labels are longer ("Unread notifications")
    // widens it to the longest, so that no label is cut.
    FontMetrics {
        id: labelMetrics
        font.family: AppTheme.fontFamily
        font.pixelSize: 13
    }
    readonly property real labelWidth: {
        let widest = 88;
        const rows = card.info ? card.info.detailRows : [];
        for (let i = 0; i < rows.length; ++i)
            widest = Math.max(widest, Math.ceil(labelMetrics.advanceWidth(rows[i].label)) + 2);
        return Math.min(widest, 180);
    }

    SoftShadow {
        anchors.fill: parent
        radius: 20
        strength: AppTheme.isDark ? 0.5 : 0.18
        blur: 24
        offsetY: 8
    }
    Rectangle {
        anchors.fill: parent
        radius: 20
        color: AppTheme.colors.surface
        border.width: AppTheme.isDark ? 1 : 0
        border.color: AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.6)
    }
    MouseArea { anchors.fill: parent }

    Row {
        id: header
        x: 24
        y: 20
        height: 40
        spacing: 10
        ShellGlyph {
            anchors.verticalCenter: parent.verticalCenter
            name: card.info ? card.info.healthIcon : "monitor"
            size: 22
            color: tones.color(card.info ? card.info.healthTone : "grey")
        }
        Text {
            objectName: "statusDetailsTitle"
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("系统状态详情")
            color: AppTheme.colors.onSurface
            font.family: AppTheme.fontFamily
            font.pixelSize: 18
            font.weight: Font.DemiBold
        }
    }

    Flickable {
        x: 24
        y: header.y + header.height + 8
        width: 460
        height: Math.min(420, body.implicitHeight)
        contentHeight: body.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        Column {
            id: body
            width: parent.width
            spacing: 8
            Repeater {
                model: card.info ? card.info.detailRows : []
                delegate: StatusDetailRow {
                    required property var modelData
                    required property int index
                    objectName: "statusDetailRow" + index
                    width: parent.width
                    labelWidth: card.labelWidth
                    label: modelData.label
                    value: modelData.value
                    tone: modelData.tone
                }
            }
            Item { width: 1; height: 4 }
            Repeater {
                model: card.info ? card.info.detailNotes : []
                delegate: Text {
                    required property string modelData
                    width: parent.width
                    text: modelData
                    color: AppTheme.colors.onSurfaceVariant
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 11
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                }
            }
        }
    }

    Item {
        id: footer
        anchors.bottom: parent.bottom
        width: parent.width
        height: 64
        DialogButton {
            objectName: "statusDetailsClose"
            anchors.right: parent.right
            anchors.rightMargin: 24
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("关闭")
            onClicked: DialogHelper.answer(card.dialog.id, "cancel")
        }
    }
}
