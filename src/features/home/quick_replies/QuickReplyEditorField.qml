pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic as Basic
import Ravovod

// An outlined editor field with its label floating on the border; `value` follows the
// state's text and every edit is handed back through `edited`.
Item {
    id: field
    property string label: ""
    property string value: ""
    property bool multiline: false
    property bool numeric: false
    readonly property alias input: loader.item
    signal edited(string text)

    implicitHeight: multiline ? 78 : 40
    opacity: enabled ? 1 : 0.55

    Rectangle {
        anchors.fill: parent
        anchors.topMargin: 6
        radius: 8
        color: "transparent"
        border.width: loader.item && (loader.item as Item).activeFocus ? 2 : 1
        border.color: loader.item && (loader.item as Item).activeFocus ? AppTheme.colors.primary : AppTheme.colors.outline
    }
    Rectangle {
        x: 8
        y: 0
        width: caption.implicitWidth + 6
        height: 12
        color: AppTheme.colors.surface
        Text {
            id: caption
            x: 3
            text: field.label
            textFormat: Text.PlainText
            color: AppTheme.colors.onSurfaceVariant
            font.family: AppTheme.fontFamily
            font.pixelSize: 10
        }
    }
    BoundLoader {
        id: loader
        anchors.fill: parent
        anchors.topMargin: 8
        anchors.leftMargin: 4
        anchors.rightMargin: 4
        sourceComponent: field.multiline ? area : line
    }
    Component {
        id: line
        Basic.TextField {
            objectName: field.objectName + "Input"
            text: field.value
            background: null
            color: AppTheme.colors.onSurface
            font.family: AppTheme.fontFamily
            font.pixelSize: 13
            inputMethodHints: field.numeric ? Qt.ImhFormattedNumbersOnly : Qt.ImhNone
            onTextEdited: field.edited(text)
        }
    }
    Component {
        id: area
        Basic.ScrollView {
            Basic.TextArea {
                objectName: field.objectName + "Input"
                text: field.value
                background: null
                wrapMode: TextEdit.Wrap
                color: AppTheme.colors.onSurface
                font.family: AppTheme.fontFamily
                font.pixelSize: 13
                onTextChanged: if (activeFocus || text !== field.value) field.edited(text)
            }
        }
    }
}
