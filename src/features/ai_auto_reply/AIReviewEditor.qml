import QtQuick
import Ravovod

// A multi-line editor of the review: the label above a filled, rounded box with a leading
// icon and the hint inside; it grows with its text between `minLines` and `maxLines`.
// The text is set with fill() (the review refills it) and every edit is announced.
Column {
    id: field

    property string label: ""
    property string hint: ""
    property string icon: "edit"
    property int minLines: 2
    property int maxLines: 4
    property bool compact: false
    property alias text: editor.text
    signal edited(string text)

    function fill(value) {
        if (editor.text !== value) editor.text = value;
    }

    spacing: 4

    Text {
        objectName: "editorLabel"
        width: parent.width
        text: field.label
        textFormat: Text.PlainText
        elide: Text.ElideRight
        color: AppTheme.colors.onSurfaceVariant
        font.family: AppTheme.fontFamily
        font.pixelSize: field.compact ? 11 : 12
        font.weight: Font.DemiBold
    }
    Rectangle {
        readonly property real lineHeight: field.compact ? 17 : 19
        readonly property int shownLines: Math.max(field.minLines, Math.min(field.maxLines, editor.lineCount))
        width: parent.width
        height: shownLines * lineHeight + 16
        radius: 12
        color: AppTheme.colors.surfaceContainerLow
        border.width: editor.activeFocus ? 1.2 : 1
        border.color: editor.activeFocus ? AppTheme.colors.primary : AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.7)

        AIReviewGlyph {
            id: glyph
            x: 10
            y: 9
            name: field.icon
            size: field.compact ? 14 : 16
            color: AppTheme.colors.onSurfaceVariant
        }
        Flickable {
            id: flick
            anchors.fill: parent
            anchors.leftMargin: glyph.x + glyph.width + 8
            anchors.rightMargin: 10
            anchors.topMargin: 8
            anchors.bottomMargin: 8
            contentWidth: width
            contentHeight: editor.contentHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            function ensureVisible(r) {
                if (contentY >= r.y) contentY = r.y;
                else if (contentY + height <= r.y + r.height) contentY = r.y + r.height - height;
            }
            TextEdit {
                id: editor
                objectName: "editorInput"
                width: flick.width
                textFormat: TextEdit.PlainText
                wrapMode: TextEdit.Wrap
                selectByMouse: true
                color: AppTheme.colors.onSurface
                selectionColor: AppTheme.withAlpha(AppTheme.colors.primary, 0.3)
                font.family: AppTheme.fontFamily
                font.pixelSize: field.compact ? 12 : 13
                onCursorRectangleChanged: flick.ensureVisible(cursorRectangle)
                onTextChanged: field.edited(text)
            }
        }
        Text {
            anchors.left: flick.left
            anchors.right: flick.right
            anchors.top: flick.top
            visible: editor.text.length === 0
            text: field.hint
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: AppTheme.withAlpha(AppTheme.colors.onSurfaceVariant, 0.7)
            font.family: AppTheme.fontFamily
            font.pixelSize: field.compact ? 11 : 12
        }
    }
}
