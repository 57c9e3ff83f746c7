import QtQuick
import QtQuick.Controls.Basic as Basic
import Ravovod

// The theme's tooltip: light text on the theme's inverse surface, rounded, plain text.
Basic.ToolTip {
    id: tip
    padding: 8
    contentItem: Text {
        objectName: "toolTipText"
        text: tip.text
        textFormat: Text.PlainText
        color: AppTheme.colors.onInverseSurface
        font.family: AppTheme.fontFamily
        font.pixelSize: 12
        lineHeightMode: Text.FixedHeight
        lineHeight: AppTheme.lineHeightPx(font, 1.25)
        wrapMode: Text.Wrap
    }
    background: Rectangle {
        radius: 8
        color: AppTheme.withAlpha(AppTheme.colors.inverseSurface, 0.94)
    }
}
