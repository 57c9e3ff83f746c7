import QtQuick
import Ravovod

// A rounded label at most 180 px wide in small bold type on its colour at 12 %.
Rectangle {
    id: pill
    property string text: ""
    property color tone: AppTheme.colors.primary
    width: Math.min(180, pillText.implicitWidth + 20)
    height: 24
    radius: 12
    color: AppTheme.withAlpha(tone, 0.12)
    Text {
        id: pillText
        objectName: "pillText"
        anchors.centerIn: parent
        width: Math.min(implicitWidth, 160)
        text: pill.text
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font.pixelSize: 11
        font.weight: Font.Bold
        color: pill.tone
    }
}
