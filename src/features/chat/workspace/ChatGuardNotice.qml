import QtQuick
import Ravovod

// The compact notice of the select-conversation state: the guard's icon, title (one line)
// and detail (three lines at most), tinted in its tone.
Rectangle {
    id: notice
    // The guard's tone on the theme: info secondary, success primary, warning tertiary,
    // error the error colour.
    function toneColorOf(tone) {
        if (tone === "error") return AppTheme.colors.error;
        if (tone === "warning") return AppTheme.colors.tertiary;
        if (tone === "success") return AppTheme.colors.primary;
        return AppTheme.colors.secondary;
    }
    property var guard: ({})
    readonly property color toneColor: toneColorOf(guard.tone || "info")

    height: visible ? column.implicitHeight + 20 : 0
    radius: 12
    color: AppTheme.withAlpha(toneColor, AppTheme.isDark ? 0.14 : 0.08)
    Row {
        anchors.fill: parent
        anchors.margins: 10
        spacing: 8
        ChatGlyph {
            name: notice.guard.icon || ""
            size: 18
            color: notice.toneColor
        }
        Column {
            id: column
            width: parent.width - 26
            spacing: 2
            Text {
                width: parent.width
                visible: text !== ""
                text: notice.guard.title || ""
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: notice.toneColor
                font.family: AppTheme.fontFamily
                font.pixelSize: 13
                font.weight: Font.Bold
            }
            Text {
                width: parent.width
                visible: text !== ""
                text: notice.guard.detail || ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 3
                elide: Text.ElideRight
                color: AppTheme.colors.onSurfaceVariant
                font.family: AppTheme.fontFamily
                font.pixelSize: 12
            }
        }
    }
}
