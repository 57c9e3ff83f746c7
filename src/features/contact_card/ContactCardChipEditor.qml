pragma ComponentBehavior: Bound
import QtQuick
import Ravovod

// The chip editor of a list field: the values as removable chips (or "No … added yet"), and
// an input line of at most 40 characters; Enter or the add button hands the input on with
// `appendRequested`, whose handler calls `clearInput()` once the value is taken. The add
// button carries its text from 254 px.
Column {
    id: editor

    property string label: ""
    property string help: ""
    property string hint: ""
    property var values: []
    property bool editable: true
    signal appendRequested(string input)
    signal removed(string value)

    spacing: 6

    function _add() {
        if (editable) appendRequested(input.text);
    }
    function clearInput() {
        input.text = "";
    }

    ContactCardFieldHeader { width: parent.width; label: editor.label; help: editor.help }
    Flow {
        width: parent.width
        spacing: 4
        visible: editor.values.length > 0
        Repeater {
            model: editor.values
            ContactCardChip {
                required property string modelData
                objectName: "contactCardValueChip"
                text: modelData
                maxWidth: editor.width
                removable: editor.editable
                onRemoved: editor.removed(modelData)
            }
        }
    }
    Text {
        objectName: "contactCardChipsEmpty"
        visible: editor.values.length === 0
        text: qsTr("暂未添加%1").arg(editor.label)
        textFormat: Text.PlainText
        color: AppTheme.colors.onSurfaceVariant
        font.family: AppTheme.fontFamily
        font.pixelSize: 12
    }
    Row {
        width: parent.width
        spacing: 6
        Rectangle {
            width: parent.width - addButton.width - 6
            height: 36
            radius: 12
            color: AppTheme.colors.surfaceContainerLow
            border.width: input.activeFocus ? 1.2 : 1
            border.color: input.activeFocus ? AppTheme.colors.primary : AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.72)
            TextInput {
                id: input
                objectName: "contactCardChipInput"
                anchors.fill: parent
                anchors.leftMargin: 11
                anchors.rightMargin: 11
                verticalAlignment: TextInput.AlignVCenter
                maximumLength: 40
                readOnly: !editor.editable
                clip: true
                color: AppTheme.colors.onSurface
                font.family: AppTheme.fontFamily
                font.pixelSize: 13
                onAccepted: editor._add()
            }
            Text {
                anchors.left: input.left
                anchors.right: input.right
                anchors.verticalCenter: parent.verticalCenter
                visible: input.text.length === 0
                text: editor.hint
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: AppTheme.withAlpha(AppTheme.colors.onSurfaceVariant, 0.7)
                font.family: AppTheme.fontFamily
                font.pixelSize: 12
            }
        }
        Rectangle {
            id: addButton
            objectName: "contactCardChipAdd"
            readonly property bool withText: editor.width >= 254
            width: withText ? addText.implicitWidth + 24 : 38
            height: 36
            radius: withText ? 18 : 10
            color: editor.editable ? AppTheme.colors.secondaryContainer : AppTheme.colors.surfaceContainerHigh
            opacity: editor.editable ? 1 : 0.6
            Text {
                id: addText
                visible: addButton.withText
                anchors.centerIn: parent
                text: qsTr("添加")
                textFormat: Text.PlainText
                color: AppTheme.colors.onSecondaryContainer
                font.family: AppTheme.fontFamily
                font.pixelSize: 13
                font.weight: Font.DemiBold
            }
            ContactCardGlyph {
                visible: !addButton.withText
                anchors.centerIn: parent
                name: "add"
                size: 16
                color: AppTheme.colors.onSecondaryContainer
            }
            MouseArea {
                anchors.fill: parent
                enabled: editor.editable
                cursorShape: Qt.PointingHandCursor
                onClicked: editor._add()
            }
            HoverTip { text: addButton.withText ? "" : qsTr("添加%1").arg(editor.label); delayMs: 400 }
        }
    }
}
