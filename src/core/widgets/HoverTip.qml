import QtQuick
import QtQuick.Controls.Basic as Basic
import Ravovod

// A hover tooltip for the item it fills: shown after the pointer rests `delayMs` on it.
// The popup is only made while the pointer is over the item, so a long list of cards
// carries no tooltip objects.
Item {
    id: tipHost
    anchors.fill: parent

    property string text: ""
    property int delayMs: 500
    readonly property bool hovered: hover.hovered

    HoverHandler {
        id: hover
    }

    Loader {
        active: hover.hovered && tipHost.text !== ""
        sourceComponent: Basic.ToolTip {
            id: tip
            visible: true
            delay: tipHost.delayMs
            text: tipHost.text
            padding: 8
            contentItem: Text {
                text: tip.text
                textFormat: Text.PlainText
                color: AppTheme.colors.onInverseSurface
                font.family: AppTheme.fontFamily
                font.pixelSize: 12
                lineHeight: 1.25
                wrapMode: Text.Wrap
            }
            background: Rectangle {
                radius: 8
                color: AppTheme.withAlpha(AppTheme.colors.inverseSurface, 0.94)
            }
        }
    }
}
