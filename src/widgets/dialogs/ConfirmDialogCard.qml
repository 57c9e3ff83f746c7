import QtQuick
import Ravovod

// The confirmation and information dialogs of DialogHelper: a 320-wide card at most 500
// high; a long text scrolls inside it.
Item {
    id: card

    property var dialog: ({})
    readonly property bool isInfo: dialog.type === "info"
    readonly property bool danger: !isInfo && !!dialog.danger
    signal answered(string choice)

    objectName: isInfo ? "infoDialog" : "confirmDialog"
    width: 320
    height: Math.min(500, column.implicitHeight)

    SoftShadow {
        anchors.fill: parent
        radius: 16
        strength: AppTheme.isDark ? 0.5 : 0.18
        blur: 24
        offsetY: 8
    }
    Rectangle {
        anchors.fill: parent
        radius: 16
        color: AppTheme.colors.surface
        border.width: AppTheme.isDark ? 1 : 0
        border.color: AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.6)
    }
    MouseArea { anchors.fill: parent }  // clicks on the card never reach the mask

    Column {
        id: column
        width: parent.width
        height: card.height

        Item {
            width: parent.width
            height: header.implicitHeight + 24 + 12
            Row {
                id: header
                x: 24
                y: 24
                width: parent.width - 48
                spacing: 12
                Rectangle {
                    objectName: "confirmDangerIcon"
                    visible: card.danger
                    width: 32
                    height: 32
                    radius: 8
                    anchors.verticalCenter: titleText.lineCount > 1 ? undefined : parent.verticalCenter
                    color: AppTheme.withAlpha(AppTheme.colors.errorContainer, 0.3)
                    AppIcon {
                        anchors.centerIn: parent
                        name: "warning"
                        size: 20
                        color: AppTheme.colors.error
                    }
                }
                Text {
                    id: titleText
                    objectName: "confirmTitle"
                    width: parent.width - (card.danger ? 44 : 0)
                    anchors.verticalCenter: lineCount > 1 ? undefined : parent.verticalCenter
                    text: card.dialog.title || ""
                    color: AppTheme.colors.onSurface
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 20
                    font.weight: Font.DemiBold
                    lineHeightMode: Text.FixedHeight
                    lineHeight: AppTheme.lineHeightPx(font, AppTheme.text.titleLarge.lineHeight)
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    textFormat: Text.PlainText
                }
            }
        }

        Flickable {
            id: scroller
            objectName: "confirmContentScroller"
            width: parent.width
            readonly property real fixedHeight: 24 + 12 + header.implicitHeight + 1 + 68
            height: Math.max(0, Math.min(contentText.implicitHeight + 20, 500 - fixedHeight))
            contentHeight: contentText.implicitHeight + 20
            clip: true
            interactive: contentHeight > height
            boundsBehavior: Flickable.StopAtBounds
            Text {
                id: contentText
                objectName: "confirmContent"
                x: 24
                width: scroller.width - 48
                text: card.dialog.content || ""
                color: AppTheme.colors.onSurfaceVariant
                font.family: AppTheme.fontFamily
                font.pixelSize: 14
                lineHeightMode: Text.FixedHeight
                lineHeight: AppTheme.lineHeightPx(font, 1.5)
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
            }
        }

        Rectangle {
            width: parent.width
            height: 1
            color: AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.5)
        }

        Item {
            width: parent.width
            height: 68
            Row {
                anchors.fill: parent
                anchors.margins: 16
                spacing: 12
                DialogButton {
                    objectName: "cancelButton"
                    visible: !card.isInfo
                    width: (parent.width - 12) / 2
                    height: parent.height
                    text: card.dialog.cancelLabel || ""
                    onClicked: card.answered("cancel")
                }
                DialogButton {
                    objectName: "confirmButton"
                    width: card.isInfo ? parent.width : (parent.width - 12) / 2
                    height: parent.height
                    primary: true
                    danger: card.danger
                    text: card.dialog.confirmLabel || ""
                    onClicked: card.answered("confirm")
                }
            }
        }
    }
}
