import QtQuick
import Ravovod

// A credential field (the settings sheet's translation tab, the home screen's translation
// panel): the label, the input with its hint and, for a secret, the eye button that shows or
// hides what was typed.
// - An identifier passes its whole text on every keystroke (`edited`).
// - A secret keeps what is typed in the field: only Enter or the save button hands it on
//   (`confirmed`, then the field is empty again, showing the new mask), so a stray key or an
//   emptied field never touches the stored value. A blank text confirms nothing. While a
//   secret is stored (`stored`) and nothing is typed, the clear button erases it (`cleared`).
Column {
    id: field
    property string label: ""
    property string hint: ""
    property string text: ""
    property bool secret: false
    property bool hidden: secret
    property bool stored: false
    readonly property bool typed: input.text.trim().length > 0
    signal edited(string text)
    signal confirmed(string text)
    signal cleared()

    function confirm() {
        if (!field.secret || !field.typed)
            return;
        const value = input.text;
        input.text = "";
        field.confirmed(value);
    }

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
        height: 40
        radius: 10
        color: AppTheme.workstation.inputFillColor
        border.width: input.activeFocus ? 2 : 1
        border.color: input.activeFocus ? AppTheme.workstation.inputFocusBorderColor : AppTheme.workstation.inputBorderColor

        TextInput {
            id: input
            objectName: field.objectName.length > 0 ? field.objectName + "Input" : ""
            anchors.left: parent.left
            anchors.leftMargin: 12
            anchors.right: actions.left
            anchors.rightMargin: 8
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            verticalAlignment: TextInput.AlignVCenter
            text: field.text
            color: AppTheme.colors.onSurface
            selectionColor: AppTheme.withAlpha(AppTheme.colors.primary, 0.3)
            font.family: AppTheme.fontFamily
            font.pixelSize: 13
            echoMode: field.hidden ? TextInput.Password : TextInput.Normal
            passwordCharacter: "\u2022"
            clip: true
            onTextEdited: {
                if (!field.secret)
                    field.edited(text);
            }
            onAccepted: field.confirm()
        }
        Text {
            anchors.left: input.left
            anchors.right: input.right
            anchors.verticalCenter: parent.verticalCenter
            visible: input.text.length === 0
            text: field.hint
            elide: Text.ElideRight
            color: AppTheme.withAlpha(AppTheme.colors.onSurfaceVariant, 0.7)
            font.family: AppTheme.fontFamily
            font.pixelSize: 13
            textFormat: Text.PlainText
        }
        Row {
            id: actions
            anchors.right: parent.right
            anchors.rightMargin: 6
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2

            FieldAction {
                objectName: field.objectName.length > 0 ? field.objectName + "Save" : ""
                visible: field.secret && field.typed
                label: qsTr("保存")
                onClicked: field.confirm()
            }
            FieldAction {
                objectName: field.objectName.length > 0 ? field.objectName + "Clear" : ""
                visible: field.secret && field.stored && !field.typed
                label: qsTr("清除")
                onClicked: field.cleared()
            }
            Item {
                id: eye
                objectName: field.objectName.length > 0 ? field.objectName + "Eye" : ""
                visible: field.secret
                width: 30
                height: 30
                readonly property string tip: field.hidden ? qsTr("显示") : qsTr("隐藏")
                AppIcon {
                    anchors.centerIn: parent
                    name: "eye"
                    size: 18
                    color: field.hidden ? AppTheme.colors.onSurfaceVariant : AppTheme.colors.primary
                }
                MouseArea {
                    id: eyeArea
                    anchors.fill: parent
                    hoverEnabled: true
                    cursorShape: Qt.PointingHandCursor
                    onClicked: field.hidden = !field.hidden
                }
                ThemedToolTip {
                    visible: eyeArea.containsMouse
                    text: eye.tip
                }
            }
        }
    }

    // A small text button at the input's end.
    component FieldAction: Item {
        id: action
        property string label: ""
        signal clicked()
        width: actionText.implicitWidth + 12
        height: 30
        Text {
            id: actionText
            anchors.centerIn: parent
            text: action.label
            color: actionArea.containsMouse ? AppTheme.colors.primary : AppTheme.withAlpha(AppTheme.colors.primary, 0.85)
            font.family: AppTheme.fontFamily
            font.pixelSize: 12
            font.weight: Font.DemiBold
            textFormat: Text.PlainText
        }
        MouseArea {
            id: actionArea
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: action.clicked()
        }
    }
}
