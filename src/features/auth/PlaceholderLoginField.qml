import QtQuick
import Ravovod

// A labelled text input in the sign-in card's style.
Column {
    id: field

    property string label: ""
    property string placeholder: ""
    property bool password: false
    property alias text: input.text

    spacing: 8

    Text {
        text: field.label
        color: AppTheme.colors.onSurface
        font.family: AppTheme.fontFamily
        font.pixelSize: 13
        font.weight: Font.Medium
    }
    Rectangle {
        width: field.width
        height: 44
        radius: 12
        color: AppTheme.workstation.inputFillColor
        border.width: input.activeFocus ? 2 : 1
        border.color: input.activeFocus ? AppTheme.workstation.inputFocusBorderColor : AppTheme.workstation.inputBorderColor

        TextInput {
            id: input
            anchors.fill: parent
            anchors.leftMargin: 14
            anchors.rightMargin: 14
            verticalAlignment: TextInput.AlignVCenter
            color: AppTheme.colors.onSurface
            selectionColor: AppTheme.withAlpha(AppTheme.colors.primary, 0.3)
            font.family: AppTheme.fontFamily
            font.pixelSize: 14
            echoMode: field.password ? TextInput.Password : TextInput.Normal
            clip: true
        }
        Text {
            anchors.left: parent.left
            anchors.leftMargin: 14
            anchors.verticalCenter: parent.verticalCenter
            visible: input.text.length === 0
            text: field.placeholder
            color: AppTheme.withAlpha(AppTheme.colors.onSurfaceVariant, 0.7)
            font.family: AppTheme.fontFamily
            font.pixelSize: 14
        }
    }
}
