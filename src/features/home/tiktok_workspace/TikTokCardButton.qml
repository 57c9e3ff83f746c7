import QtQuick
import Ravovod

// A button of the account cards: an icon and a label (`iconOnly`: a 32 px round icon
// button). A `blocked` button looks disabled and shows `blockReason` as its tooltip after
// 300 ms; a tap on it still reaches `tapped`, where the entry answers with the reason.
Rectangle {
    id: button

    property string icon: ""
    property string label: ""
    property bool iconOnly: false
    property bool filled: false
    property bool blocked: false
    property string blockReason: ""
    property string tooltip: ""
    property color foreground: AppTheme.colors.onSurface
    signal tapped()

    readonly property color ink: filled ? AppTheme.colors.onPrimary : foreground
    implicitWidth: iconOnly ? 32 : row.implicitWidth + 28
    implicitHeight: iconOnly ? 32 : 40
    radius: iconOnly ? 16 : 14
    opacity: blocked ? 0.45 : 1
    color: filled ? AppTheme.colors.primary
                  : AppTheme.withAlpha(AppTheme.isDark ? "white" : AppTheme.colors.surface,
                                       area.containsMouse && !blocked ? 0.9 : (AppTheme.isDark ? 0.1 : 0.66))
    border.width: filled ? 0 : 1
    border.color: AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.5)

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 6
        TikTokWorkspaceGlyph { anchors.verticalCenter: parent.verticalCenter; name: button.icon; size: 16; color: button.ink }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            visible: !button.iconOnly
            // A label wider than the button is cut with an ellipsis.
            width: Math.min(implicitWidth, Math.max(0, button.width - 50))
            elide: Text.ElideRight
            text: button.label
            textFormat: Text.PlainText
            font.family: AppTheme.fontFamily
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: button.ink
        }
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: button.blocked ? Qt.ForbiddenCursor : Qt.PointingHandCursor
        onClicked: button.tapped()
    }
    HoverTip {
        text: button.blocked ? button.blockReason : button.tooltip
        delayMs: button.blocked ? 300 : 500
    }
}
