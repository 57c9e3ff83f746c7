import QtQuick
import Ravovod

// A text field of the card form: the header, then the input with its hint inside. Input
// beyond `maxLength` is cut while typing; `digitsOnly` lets digits alone in, `numeric`
// digits, "." and "-". Read-only fields can be selected and copied but not changed.
Column {
    id: field

    property string label: ""
    property string help: ""
    property string hint: ""
    property string value: ""
    property int maxLength: 255
    property int lines: 1
    property bool editable: true
    property bool digitsOnly: false
    property bool numeric: false
    signal edited(string text)

    spacing: 4

    function _filter(text) {
        if (digitsOnly) text = text.replace(/[^0-9]/g, "");
        else if (numeric) text = text.replace(/[^0-9.\-]/g, "");
        return text.length > maxLength ? text.substring(0, maxLength) : text;
    }

    ContactCardFieldHeader { width: parent.width; label: field.label; help: field.help }
    Rectangle {
        width: parent.width
        height: field.lines > 1 ? field.lines * 18 + 16 : 36
        radius: 12
        color: AppTheme.colors.surfaceContainerLow
        border.width: editor.activeFocus ? 1.2 : 1
        border.color: editor.activeFocus ? AppTheme.colors.primary : AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.24 * 3)

        TextEdit {
            id: editor
            objectName: "contactCardTextInput"
            anchors.fill: parent
            anchors.leftMargin: 11
            anchors.rightMargin: 11
            anchors.topMargin: field.lines > 1 ? 8 : 0
            anchors.bottomMargin: field.lines > 1 ? 8 : 0
            verticalAlignment: field.lines > 1 ? TextEdit.AlignTop : TextEdit.AlignVCenter
            text: field.value
            textFormat: TextEdit.PlainText
            wrapMode: field.lines > 1 ? TextEdit.Wrap : TextEdit.NoWrap
            readOnly: !field.editable
            selectByMouse: true
            clip: true
            color: field.editable ? AppTheme.colors.onSurface : AppTheme.colors.onSurfaceVariant
            selectionColor: AppTheme.withAlpha(AppTheme.colors.primary, 0.3)
            font.family: AppTheme.fontFamily
            font.pixelSize: 13
            Keys.onReturnPressed: (event) => { event.accepted = field.lines <= 1 }
            onTextChanged: {
                if (readOnly || text === field.value) return;
                const filtered = field._filter(text);
                if (filtered !== text) {
                    const at = Math.min(cursorPosition, filtered.length);
                    text = filtered;
                    cursorPosition = at;
                    return;
                }
                field.edited(text);
            }
        }
        Text {
            anchors.left: editor.left
            anchors.right: editor.right
            anchors.top: field.lines > 1 ? editor.top : undefined
            anchors.verticalCenter: field.lines > 1 ? undefined : parent.verticalCenter
            visible: editor.text.length === 0
            text: field.hint
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: AppTheme.withAlpha(AppTheme.colors.onSurfaceVariant, 0.7)
            font.family: AppTheme.fontFamily
            font.pixelSize: 12
        }
    }
}
