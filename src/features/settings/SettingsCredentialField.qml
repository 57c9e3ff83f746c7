import QtQuick
import Ravovod

// A credential field of the translation tab: the label, the input with its hint and, for a
// secret, the eye button that shows or hides what was typed. `edited` passes the whole
// text on every keystroke.
Column {
    id: field
    property string label: ""
    property string hint: ""
    property string text: ""
    property bool secret: false
    property bool hidden: secret
    signal edited(string text)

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
            anchors.right: eye.visible ? eye.left : parent.right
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
            onTextEdited: field.edited(text)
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
        Item {
            id: eye
            objectName: field.objectName.length > 0 ? field.objectName + "Eye" : ""
            visible: field.secret
            anchors.right: parent.right
            anchors.rightMargin: 6
            anchors.verticalCenter: parent.verticalCenter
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
