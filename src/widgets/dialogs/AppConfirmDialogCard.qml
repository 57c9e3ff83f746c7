import QtQuick
import Ravovod

// The app confirmation: a standard alert dialog (corner radius 28) with an icon square
// beside the title, a scrollable text and a text button and a filled button.
Item {
    id: card

    property var dialog: ({})
    readonly property bool dangerous: !!dialog.danger
    signal answered(string choice)

    objectName: "appConfirmDialog"
    width: Math.min(400, contentColumn.implicitWidth) + 48
    height: contentColumn.implicitHeight + 48

    SoftShadow {
        anchors.fill: parent
        radius: 28
        strength: AppTheme.isDark ? 0.5 : 0.18
        blur: 26
        offsetY: 8
    }
    Rectangle {
        anchors.fill: parent
        radius: 28
        color: AppTheme.colors.surfaceContainerHigh
    }
    MouseArea { anchors.fill: parent }

    Column {
        id: contentColumn
        x: 24
        y: 24
        width: 352
        spacing: 16

        Row {
            spacing: 14
            width: parent.width
            Rectangle {
                objectName: "appConfirmIcon"
                width: 40
                height: 40
                radius: 12
                color: card.dangerous ? AppTheme.colors.errorContainer : AppTheme.colors.primaryContainer
                AppIcon {
                    anchors.centerIn: parent
                    name: card.dangerous ? "warning" : "help"
                    size: 22
                    color: card.dangerous ? AppTheme.colors.error : AppTheme.colors.primary
                }
            }
            Text {
                objectName: "appConfirmTitle"
                width: parent.width - 54
                anchors.verticalCenter: parent.verticalCenter
                text: card.dialog.title || ""
                color: AppTheme.colors.onSurface
                font.family: AppTheme.fontFamily
                font.pixelSize: AppTheme.text.titleLarge.size
                font.weight: Font.DemiBold
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
            }
        }

        Flickable {
            id: scroller
            width: parent.width
            height: Math.min(300, body.implicitHeight)
            contentHeight: body.implicitHeight
            clip: true
            interactive: contentHeight > height
            boundsBehavior: Flickable.StopAtBounds
            Text {
                id: body
                objectName: "appConfirmContent"
                width: scroller.width
                text: card.dialog.content || ""
                color: AppTheme.colors.onSurfaceVariant
                font.family: AppTheme.fontFamily
                font.pixelSize: AppTheme.text.bodyMedium.size
                lineHeightMode: Text.FixedHeight
                lineHeight: AppTheme.lineHeightPx(font, AppTheme.text.bodyMedium.lineHeight)
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
            }
        }

        Row {
            anchors.right: parent.right
            spacing: 8
            Item {
                objectName: "appCancelButton"
                width: cancelLabel.implicitWidth + 32
                height: 40
                signal clicked()
                onClicked: card.answered("cancel")
                Rectangle {
                    anchors.fill: parent
                    radius: 12
                    color: AppTheme.colors.primary
                    opacity: cancelArea.pressed ? 0.14 : (cancelArea.containsMouse ? 0.08 : 0)
                }
                Text {
                    id: cancelLabel
                    anchors.centerIn: parent
                    text: card.dialog.cancelLabel || ""
                    color: AppTheme.colors.primary
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 14
                    font.weight: Font.Medium
                    font.letterSpacing: 0.1
                    textFormat: Text.PlainText
                }
                MouseArea {
                    id: cancelArea
                    anchors.fill: parent
                    hoverEnabled: true
                    cursorShape: Qt.PointingHandCursor
                    onClicked: parent.clicked()
                }
            }
            Item {
                objectName: "appConfirmButton"
                width: confirmLabel.implicitWidth + 48
                height: 40
                signal clicked()
                onClicked: card.answered("confirm")
                Rectangle {
                    anchors.fill: parent
                    radius: 12
                    color: card.dangerous ? AppTheme.colors.error : AppTheme.colors.primary
                }
                Rectangle {
                    anchors.fill: parent
                    radius: 12
                    color: "white"
                    opacity: confirmArea.pressed ? 0.16 : (confirmArea.containsMouse ? 0.08 : 0)
                }
                Text {
                    id: confirmLabel
                    anchors.centerIn: parent
                    text: card.dialog.confirmLabel || ""
                    color: card.dangerous ? AppTheme.colors.onError : AppTheme.colors.onPrimary
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 14
                    font.weight: Font.Medium
                    font.letterSpacing: 0.1
                    textFormat: Text.PlainText
                }
                MouseArea {
                    id: confirmArea
                    anchors.fill: parent
                    hoverEnabled: true
                    cursorShape: Qt.PointingHandCursor
                    onClicked: parent.clicked()
                }
            }
        }
    }
}
