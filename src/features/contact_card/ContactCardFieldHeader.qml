import QtQuick
import Ravovod

// A field's label (small, bold, two lines at most) and, when there is help, an information
// mark whose tooltip is the help text.
Row {
    id: header
    property string label: ""
    property string help: ""
    spacing: 4

    Text {
        objectName: "contactCardFieldLabel"
        width: Math.min(implicitWidth, header.width - (info.visible ? info.width + 4 : 0))
        text: header.label
        textFormat: Text.PlainText
        color: AppTheme.colors.onSurfaceVariant
        font.family: AppTheme.fontFamily
        font.pixelSize: 12
        font.weight: Font.DemiBold
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Text.ElideRight
    }
    ContactCardGlyph {
        id: info
        visible: header.help.trim() !== ""
        anchors.verticalCenter: parent.verticalCenter
        name: "info"
        size: 13
        color: AppTheme.colors.onSurfaceVariant
        HoverTip { text: header.help; delayMs: 260 }
    }
}
