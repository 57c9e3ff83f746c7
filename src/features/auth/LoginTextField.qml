import QtQuick
import Ravovod

// A labelled input of the sign-in card with a leading icon, an optional trailing control
// and the field's check message under it. Inner objects are named after `fieldName`:
// <fieldName>Input and <fieldName>Error.
Column {
    id: field

    property string fieldName: "field"
    property string label: ""
    property string hint: ""
    property string icon: ""
    property string errorText: ""
    property int maximumLength: 32767
    property bool obscured: false
    property alias text: input.text
    property alias input: input
    default property alias trailing: trailingSlot.data
    signal accepted()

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
        height: 48
        radius: 12
        color: AppTheme.workstation.inputFillColor
        opacity: field.enabled ? 1 : 0.6
        border.width: input.activeFocus ? 2 : 1
        border.color: field.errorText !== "" ? AppTheme.colors.error
                      : input.activeFocus ? AppTheme.workstation.inputFocusBorderColor
                      : AppTheme.workstation.inputBorderColor

        AuthIcon {
            id: leading
            x: 14
            anchors.verticalCenter: parent.verticalCenter
            name: field.icon
            size: 20
            color: input.activeFocus ? AppTheme.colors.primary : AppTheme.colors.onSurfaceVariant
        }
        TextInput {
            id: input
            objectName: field.fieldName + "Input"
            anchors.left: leading.right
            anchors.leftMargin: 10
            anchors.right: trailingSlot.left
            anchors.rightMargin: 6
            anchors.verticalCenter: parent.verticalCenter
            height: parent.height
            verticalAlignment: TextInput.AlignVCenter
            color: AppTheme.colors.onSurface
            selectionColor: AppTheme.withAlpha(AppTheme.colors.primary, 0.3)
            selectByMouse: true
            font.family: AppTheme.fontFamily
            font.pixelSize: 14
            maximumLength: field.maximumLength
            echoMode: field.obscured ? TextInput.Password : TextInput.Normal
            inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase | (field.obscured ? Qt.ImhSensitiveData : 0)
            clip: true
            onAccepted: field.accepted()
        }
        Text {
            anchors.left: input.left
            anchors.verticalCenter: parent.verticalCenter
            visible: input.text.length === 0
            text: field.hint
            color: AppTheme.withAlpha(AppTheme.colors.onSurfaceVariant, 0.7)
            font.family: AppTheme.fontFamily
            font.pixelSize: 14
        }
        Item {
            id: trailingSlot
            anchors.right: parent.right
            anchors.rightMargin: 6
            anchors.verticalCenter: parent.verticalCenter
            width: childrenRect.width
            height: parent.height
        }
    }
    // The check message's line is kept even while empty, so the card does not move when a
    // message appears or goes (a message longer than a line still grows it).
    Item {
        objectName: field.fieldName + "ErrorSlot"
        width: field.width
        height: Math.max(Math.ceil(errorMetrics.height), errorLine.visible ? errorLine.implicitHeight : 0)
        FontMetrics {
            id: errorMetrics
            font: errorLine.font
        }
        Text {
            id: errorLine
            objectName: field.fieldName + "Error"
            width: parent.width
            visible: field.errorText !== ""
            leftPadding: 4
            text: field.errorText
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: AppTheme.colors.error
            font.family: AppTheme.fontFamily
            font.pixelSize: 12
        }
    }
}
