import QtQuick
import Ravovod

// A labelled input of the profile dialog: hint, optional leading icon, masked or read-only
// form, a counter for limited fields and the field's message under it.
Column {
    id: field

    property string label: ""
    property string hint: ""
    property string iconName: ""
    property string errorText: ""
    property bool password: false
    property bool readOnly: false
    property int maxLength: 0
    property int inputHints: Qt.ImhNone
    property alias text: input.text
    property alias input: input
    signal edited(string value)

    spacing: 6

    Text {
        text: field.label
        color: AppTheme.colors.onSurfaceVariant
        font.family: AppTheme.fontFamily
        font.pixelSize: 13
        font.weight: Font.Medium
        textFormat: Text.PlainText
    }
    Rectangle {
        width: field.width
        height: 44
        radius: 12
        color: field.readOnly ? AppTheme.withAlpha(AppTheme.colors.onSurface, AppTheme.isDark ? 0.06 : 0.04)
                              : AppTheme.workstation.inputFillColor
        border.width: input.activeFocus ? 2 : 1
        border.color: field.errorText.length > 0 ? AppTheme.colors.error
                     : input.activeFocus ? AppTheme.workstation.inputFocusBorderColor
                     : AppTheme.workstation.inputBorderColor

        ProfileDialogIcon {
            id: leading
            visible: field.iconName.length > 0
            anchors.left: parent.left
            anchors.leftMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            name: field.iconName
            size: 18
            color: AppTheme.colors.onSurfaceVariant
        }
        TextInput {
            id: input
            anchors.left: leading.visible ? leading.right : parent.left
            anchors.leftMargin: leading.visible ? 10 : 14
            anchors.right: counter.visible ? counter.left : parent.right
            anchors.rightMargin: 12
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            verticalAlignment: TextInput.AlignVCenter
            color: field.readOnly ? AppTheme.colors.onSurfaceVariant : AppTheme.colors.onSurface
            selectionColor: AppTheme.withAlpha(AppTheme.colors.primary, 0.3)
            font.family: AppTheme.fontFamily
            font.pixelSize: 14
            echoMode: field.password ? TextInput.Password : TextInput.Normal
            passwordCharacter: "\u2022"
            readOnly: field.readOnly
            enabled: !field.readOnly
            maximumLength: field.maxLength > 0 ? field.maxLength : 32767
            inputMethodHints: field.inputHints
            clip: true
            onTextEdited: field.edited(text)
        }
        Text {
            anchors.left: input.left
            anchors.verticalCenter: parent.verticalCenter
            visible: input.text.length === 0
            text: field.hint
            color: AppTheme.withAlpha(AppTheme.colors.onSurfaceVariant, 0.7)
            font.family: AppTheme.fontFamily
            font.pixelSize: 14
            textFormat: Text.PlainText
        }
        Text {
            id: counter
            visible: field.maxLength > 0 && !field.readOnly
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            text: input.text.length + "/" + field.maxLength
            color: AppTheme.colors.onSurfaceVariant
            font.family: AppTheme.fontFamily
            font.pixelSize: 11
        }
    }
    Text {
        objectName: field.objectName.length > 0 ? field.objectName + "Error" : ""
        visible: field.errorText.length > 0
        width: field.width
        text: field.errorText
        color: AppTheme.colors.error
        font.family: AppTheme.fontFamily
        font.pixelSize: 12
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
    }
}
