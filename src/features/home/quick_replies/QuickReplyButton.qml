import QtQuick
import Ravovod

// A pill button of the quick-replies panel: tonal, outlined or filled, with an optional
// glyph that turns into a small spinner while `busy`.
Rectangle {
    id: button
    property string text: ""
    property string icon: ""
    property string kind: "tonal"   // "tonal", "outlined", "filled", "text"
    property bool busy: false
    property color accent: AppTheme.colors.primary
    property color danger: AppTheme.colors.error
    signal clicked()

    implicitWidth: row.implicitWidth + (kind === "text" ? 12 : 22)
    implicitHeight: 32
    radius: height / 2
    opacity: enabled ? 1 : 0.45
    color: kind === "filled" ? (mouse.containsMouse && enabled ? Qt.darker(accent, 1.08) : accent)
         : kind === "tonal" ? AppTheme.withAlpha(accent, mouse.containsMouse && enabled ? 0.2 : 0.13)
         : (mouse.containsMouse && enabled ? AppTheme.withAlpha(accent, 0.08) : "transparent")
    border.width: kind === "outlined" ? 1 : 0
    border.color: AppTheme.withAlpha(accent, 0.7)
    Accessible.role: Accessible.Button
    Accessible.name: text

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 5
        Item {
            width: button.icon.length > 0 || button.busy ? 14 : 0
            height: 14
            anchors.verticalCenter: parent.verticalCenter
            visible: width > 0
            Spinner {
                objectName: "quickReplyButtonSpinner"
                anchors.fill: parent
                visible: button.busy
                strokeWidth: 2
                color: label.color
            }
            ChatGlyph {
                anchors.centerIn: parent
                visible: !button.busy && button.icon.length > 0
                name: button.icon
                size: 14
                color: label.color
            }
        }
        Text {
            id: label
            anchors.verticalCenter: parent.verticalCenter
            text: button.text
            textFormat: Text.PlainText
            color: button.kind === "filled" ? AppTheme.colors.onPrimary : button.accent
            font.family: AppTheme.fontFamily
            font.pixelSize: 12
            font.weight: Font.DemiBold
        }
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: button.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: if (button.enabled) button.clicked()
    }
}
