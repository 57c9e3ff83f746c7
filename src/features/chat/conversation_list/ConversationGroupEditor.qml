pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Templates as T
import Ravovod

// The group editor: a name (at most 24 characters as a person counts them: an emoji or a
// Chinese character is one) and one of eight colours; for an existing group also "Delete
// group", which deletes at once. Confirm is enabled while the trimmed name is not empty.
// The answer goes to `actions.finishEditor`; Cancel or any other way of closing gives none.
//   openFor("") creates, openFor(groupId) edits.
Basic.Popup {
    id: dialog
    objectName: "conversationGroupEditor"
    property ConversationGroupActions actions: null
    // Fixed when the dialog opens.
    property var start: ({})
    property color selectedColor: "#5B8FF9"
    property string _groupId: ""
    property var _answer: null

    readonly property bool editing: start.editing === true
    readonly property string trimmedName: field.text.trim()
    readonly property int nameLength: actions ? actions.visibleLength(field.text) : field.text.length

    function openFor(groupId) {
        if (!actions) return;
        _groupId = groupId || "";
        start = actions.editorStart(_groupId);
        field.text = start.name || "";
        selectedColor = start.color || "#5B8FF9";
        _answer = null;
        open();
        field.forceActiveFocus();
    }
    // What a button does: "save", "delete" or null (cancel).
    function answer(action) {
        if (action === "save" && trimmedName === "") return;
        _answer = action;
        close();
    }
    function pickSwatch(index) {
        const colors = actions ? actions.palette() : [];
        if (index >= 0 && index < colors.length) selectedColor = colors[index];
    }
    function _sameColor(a, b) {
        return Math.round(a.a * 255) === Math.round(b.a * 255) && Math.round(a.r * 255) === Math.round(b.r * 255)
            && Math.round(a.g * 255) === Math.round(b.g * 255) && Math.round(a.b * 255) === Math.round(b.b * 255);
    }

    parent: T.Overlay.overlay
    modal: true
    focus: true
    closePolicy: Basic.Popup.CloseOnEscape | Basic.Popup.CloseOnPressOutside
    anchors.centerIn: parent
    padding: 22
    width: 420 + leftPadding + rightPadding
    onOpened: field.forceActiveFocus()
    onClosed: {
        const a = _answer;
        _answer = null;
        if (a !== null && actions) {
            // Colours travel as "#AARRGGBB" so a transparent pick keeps its digits.
            const c = selectedColor;
            const hex = (v) => ("0" + Math.round(v * 255).toString(16)).slice(-2);
            actions.finishEditor(_groupId, a, field.text, "#" + hex(c.a) + hex(c.r) + hex(c.g) + hex(c.b));
        }
    }
    background: Rectangle {
        radius: 18
        color: AppTheme.colors.surface
        border.width: 1
        border.color: AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.4)
    }

    contentItem: Column { // qmllint disable deferred-property-id
        width: 420
        spacing: 14
        Text {
            objectName: "groupEditorTitle"
            text: dialog.editing ? qsTr("编辑会话分组") : qsTr("新建会话分组")
            textFormat: Text.PlainText
            color: AppTheme.colors.onSurface
            font.family: AppTheme.fontFamily
            font.pixelSize: 18
            font.weight: Font.Bold
        }
        Column {
            width: parent.width
            spacing: 4
            Text {
                text: qsTr("分组名称")
                textFormat: Text.PlainText
                color: field.activeFocus ? AppTheme.colors.primary : AppTheme.colors.onSurfaceVariant
                font.family: AppTheme.fontFamily
                font.pixelSize: 12
            }
            Rectangle {
                width: parent.width
                height: 44
                radius: 12
                color: AppTheme.withAlpha(AppTheme.colors.onSurface, 0.04)
                border.width: 1
                border.color: field.activeFocus ? AppTheme.colors.primary : AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.7)
                ChatGlyph {
                    id: fieldIcon
                    x: 12
                    anchors.verticalCenter: parent.verticalCenter
                    name: "folder_open"
                    size: 18
                    color: AppTheme.colors.onSurfaceVariant
                }
                TextInput {
                    id: field
                    objectName: "groupEditorName"
                    anchors.left: fieldIcon.right
                    anchors.leftMargin: 8
                    anchors.right: parent.right
                    anchors.rightMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    clip: true
                    color: AppTheme.colors.onSurface
                    selectionColor: AppTheme.withAlpha(AppTheme.colors.primary, 0.3)
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 14
                    // Input past 24 visible characters is refused: at the limit the text stays as
                    // it was; below it, a longer paste is cut to fit.
                    property string _accepted: ""
                    onTextChanged: {
                        if (dialog.actions && dialog.actions.visibleLength(text) > 24) {
                            const keep = dialog.actions.visibleLength(_accepted) >= 24 ? _accepted : dialog.actions.truncateName(text);
                            const caret = Math.min(cursorPosition, keep.length);
                            text = keep;
                            cursorPosition = caret;
                        }
                        _accepted = text;
                    }
                    onAccepted: dialog.answer("save")
                    Text {
                        objectName: "groupEditorHint"
                        anchors.fill: parent
                        visible: field.text === ""
                        text: qsTr("例如：高意向客户")
                        textFormat: Text.PlainText
                        color: AppTheme.colors.onSurfaceVariant
                        font: field.font
                        verticalAlignment: Text.AlignVCenter
                    }
                }
            }
            Text {
                objectName: "groupEditorCounter"
                anchors.right: parent.right
                text: dialog.nameLength + "/24"
                textFormat: Text.PlainText
                color: AppTheme.colors.onSurfaceVariant
                font.family: AppTheme.fontFamily
                font.pixelSize: 11
            }
        }
        Text {
            text: qsTr("分组颜色")
            textFormat: Text.PlainText
            color: AppTheme.colors.onSurface
            font.family: AppTheme.fontFamily
            font.pixelSize: 13
            font.weight: Font.DemiBold
        }
        Flow {
            width: parent.width
            spacing: 12
            Repeater {
                model: dialog.actions ? dialog.actions.palette() : []
                delegate: Rectangle {
                    id: swatch
                    required property int index
                    required property var modelData
                    readonly property bool selected: dialog._sameColor(Qt.color(modelData), dialog.selectedColor)
                    objectName: "groupEditorSwatch_" + index
                    width: 34
                    height: 34
                    radius: 17
                    color: modelData
                    border.width: selected ? 3 : 1
                    border.color: selected ? AppTheme.colors.primary : AppTheme.withAlpha(AppTheme.colors.onSurface, 0.12)
                    Behavior on border.width { NumberAnimation { duration: 180 } }
                    ChatGlyph {
                        anchors.centerIn: parent
                        visible: swatch.selected
                        name: "done"
                        size: 18
                        strokeWidth: 2.4
                        color: "white"
                    }
                    MouseArea {
                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        onClicked: dialog.pickSwatch(swatch.index)
                    }
                }
            }
        }
        Row {
            anchors.right: parent.right
            spacing: 8
            ChatButton {
                objectName: "groupEditorDelete"
                visible: dialog.editing
                text: qsTr("删除分组")
                accent: AppTheme.colors.error
                onClicked: dialog.answer("delete")
            }
            ChatButton {
                objectName: "groupEditorCancel"
                text: qsTr("取消")
                onClicked: dialog.answer(null)
            }
            ChatButton {
                objectName: "groupEditorConfirm"
                text: dialog.editing ? qsTr("保存") : qsTr("创建")
                filled: true
                enabled: dialog.trimmedName !== ""
                onClicked: dialog.answer("save")
            }
        }
    }
}
