import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Templates as T
import Ravovod

// The search dialog: one input (focused at once, its own clear icon while it holds text)
// and "Cancel", "Clear" and "Search". `finished(result)` answers the trimmed text for
// Search or Enter, "" for Clear, and null for Cancel or any other way of closing it.
Basic.Popup {
    id: dialog
    objectName: "conversationSearchDialog"
    signal finished(var result)

    property var _result: null
    function openWith(initialQuery) {
        field.text = initialQuery || "";
        _result = null;
        open();
        field.forceActiveFocus();
    }
    function _close(result) { _result = result; close(); }

    parent: T.Overlay.overlay
    modal: true
    focus: true
    closePolicy: Basic.Popup.CloseOnEscape | Basic.Popup.CloseOnPressOutside
    anchors.centerIn: parent
    width: 400
    padding: 20
    onOpened: field.forceActiveFocus()
    onClosed: { const r = _result; _result = null; finished(r); }
    background: Rectangle {
        radius: 16
        color: AppTheme.colors.surface
        border.width: 1
        border.color: AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.4)
    }

    contentItem: Column { // qmllint disable deferred-property-id
        spacing: 16
        Text {
            objectName: "conversationSearchTitle"
            text: qsTr("搜索会话")
            textFormat: Text.PlainText
            color: AppTheme.colors.onSurface
            font.family: AppTheme.fontFamily
            font.pixelSize: 18
            font.weight: Font.Bold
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
                name: "search"
                size: 18
                color: AppTheme.colors.onSurfaceVariant
            }
            TextInput {
                id: field
                objectName: "conversationSearchField"
                anchors.left: fieldIcon.right
                anchors.leftMargin: 8
                anchors.right: fieldClear.visible ? fieldClear.left : parent.right
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                clip: true
                color: AppTheme.colors.onSurface
                selectionColor: AppTheme.withAlpha(AppTheme.colors.primary, 0.3)
                font.family: AppTheme.fontFamily
                font.pixelSize: 14
                EnterKey.type: Qt.EnterKeySearch
                onAccepted: dialog._close(text.trim())
                Text {
                    objectName: "conversationSearchHint"
                    anchors.fill: parent
                    visible: field.text === ""
                    text: qsTr("昵称、UID、最近消息")
                    textFormat: Text.PlainText
                    color: AppTheme.colors.onSurfaceVariant
                    font: field.font
                    verticalAlignment: Text.AlignVCenter
                }
            }
            ChatIconButton {
                id: fieldClear
                objectName: "conversationSearchFieldClear"
                anchors.right: parent.right
                anchors.rightMargin: 6
                anchors.verticalCenter: parent.verticalCenter
                width: 28
                height: 28
                visible: field.text.trim() !== ""
                icon: "close"
                onClicked: { field.text = ""; field.forceActiveFocus(); }
            }
        }
        Row {
            anchors.right: parent.right
            spacing: 8
            ChatButton {
                objectName: "conversationSearchCancel"
                text: qsTr("取消")
                onClicked: dialog._close(null)
            }
            ChatButton {
                objectName: "conversationSearchClear"
                text: qsTr("清空")
                onClicked: dialog._close("")
            }
            ChatButton {
                objectName: "conversationSearchSubmit"
                text: qsTr("搜索")
                filled: true
                onClicked: dialog._close(field.text.trim())
            }
        }
    }
}
