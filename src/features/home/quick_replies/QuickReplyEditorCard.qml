import QtQuick
import Ravovod

// The manager's editor for a new or an existing template: title, content, category,
// language and sort order; "Create" or "Save changes"; "Collapse" closes it.
Rectangle {
    id: editor
    objectName: "quickReplyEditor"
    property QuickReplyPanelState panelState
    readonly property bool saving: panelState.saving
    readonly property bool wide: width - 24 >= 270

    implicitHeight: column.implicitHeight + 24
    radius: 14
    color: AppTheme.colors.surface
    border.width: 1
    border.color: AppTheme.withAlpha(AppTheme.colors.primary, 0.35)

    Column {
        id: column
        x: 12
        y: 12
        width: parent.width - 24
        spacing: 10
        Item {
            width: parent.width
            height: 28
            Text {
                objectName: "quickReplyEditorTitle"
                anchors.verticalCenter: parent.verticalCenter
                text: editor.panelState.editing ? qsTr("编辑快捷回复") : qsTr("新建快捷回复")
                textFormat: Text.PlainText
                color: AppTheme.colors.onSurface
                font.family: AppTheme.fontFamily
                font.pixelSize: 14
                font.weight: Font.Bold
            }
            QuickReplyButton {
                objectName: "quickReplyEditorCollapse"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                height: 28
                kind: "text"
                text: qsTr("收起")
                enabled: !editor.saving
                onClicked: editor.panelState.cancelEdit()
            }
        }
        QuickReplyEditorField {
            objectName: "quickReplyEditorTitleField"
            width: parent.width
            label: qsTr("标题")
            value: editor.panelState.editorTitle
            enabled: !editor.saving
            onEdited: (text) => editor.panelState.editorTitle = text
        }
        QuickReplyEditorField {
            objectName: "quickReplyEditorContentField"
            width: parent.width
            multiline: true
            label: qsTr("内容")
            value: editor.panelState.editorContent
            enabled: !editor.saving
            onEdited: (text) => editor.panelState.editorContent = text
        }
        Flow {
            width: parent.width
            spacing: 8
            QuickReplyEditorField {
                objectName: "quickReplyEditorCategoryField"
                width: editor.wide ? parent.width - 90 - 80 - 16 : parent.width
                label: qsTr("分类")
                value: editor.panelState.editorCategory
                enabled: !editor.saving
                onEdited: (text) => editor.panelState.editorCategory = text
            }
            QuickReplyEditorField {
                objectName: "quickReplyEditorLanguageField"
                width: 90
                label: qsTr("语言")
                value: editor.panelState.editorLanguage
                enabled: !editor.saving
                onEdited: (text) => editor.panelState.editorLanguage = text
            }
            QuickReplyEditorField {
                objectName: "quickReplyEditorSortField"
                width: 80
                numeric: true
                label: qsTr("排序")
                value: editor.panelState.editorSortOrder
                enabled: !editor.saving
                onEdited: (text) => editor.panelState.editorSortOrder = text
            }
        }
        Item {
            width: parent.width
            height: 32
            QuickReplyButton {
                objectName: "quickReplyEditorSubmit"
                anchors.right: parent.right
                kind: "filled"
                height: 32
                busy: editor.saving
                icon: editor.panelState.editing ? "done" : "create_new_folder"
                text: editor.panelState.editing ? qsTr("保存修改") : qsTr("创建")
                enabled: !editor.saving
                onClicked: editor.panelState.submitEdit()
            }
        }
    }
}
