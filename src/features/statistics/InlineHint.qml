import QtQuick
import Ravovod

// A full-width shaded box with a small muted text.
Rectangle {
    id: hint
    property string text: ""
    implicitHeight: hintText.height + 20
    height: implicitHeight
    radius: 12
    color: AppTheme.withAlpha(AppTheme.colors.surfaceContainerHighest, 0.55)
    Text {
        id: hintText
        objectName: "inlineHintText"
        x: 12
        y: 10
        width: hint.width - 24
        text: hint.text
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: 12
        color: AppTheme.colors.onSurfaceVariant
    }
}
