import QtQuick
import Ravovod

// The manager's editor for a new or an existing template: title, content, category,
// language and sort order; "Create" or "Save changes"; "Collapse" closes it.
Rectangle {
    id: editor
    objectName: "quickReplyEditor"
    property QuickReplyPanelState panelState
    property bool english: false
    function t(zh, en) { return english ? en : zh; }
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
                text: editor.panelState.editing ? editor.t("编辑快捷回复", "Edit quick reply") : editor.t("新建快捷回复", "New quick reply")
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
                text: editor.t("收起", "Collapse")
                enabled: !editor.saving
                onClicked: editor.panelState.cancelEdit()
            }
        }
        QuickReplyEditorField {
            objectName: "quickReplyEditorTitleField"
            width: parent.width
            label: editor.t("标题", "Title")
            value: editor.panelState.editorTitle
            enabled: !editor.saving
            onEdited: (text) => editor.panelState.editorTitle = text
        }
        QuickReplyEditorField {
            objectName: "quickReplyEditorContentField"
            width: parent.width
            multiline: true
            label: editor.t("内容", "Content")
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
                label: editor.t("分类", "Category")
                value: editor.panelState.editorCategory
                enabled: !editor.saving
                onEdited: (text) => editor.panelState.editorCategory = text
            }
            QuickReplyEditorField {
                objectName: "quickReplyEditorLanguageField"
                width: 90
                label: editor.t("语言", "Language")
                value: editor.panelState.editorLanguage
                enabled: !editor.saving
                onEdited: (text) => editor.panelState.editorLanguage = text
            }
            QuickReplyEditorField {
                objectName: "quickReplyEditorSortField"
                width: 80
                numeric: true
                label: editor.t("排序", "Sort")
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
                text: editor.panelState.editing ? editor.t("保存修改", "Save changes") : editor.t("创建", "Create")
                enabled: !editor.saving
                onClicked: editor.panelState.submitEdit()
            }
        }
    }
}
