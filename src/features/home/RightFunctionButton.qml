import QtQuick
import Ravovod

// A button of the right function strip: a 48 px tile with a glyph, a count badge at its
// upper right ("99+" from 100), a disabled form with its hint, and an attention form in
// the error colour whose halo breathes once every 1120 ms while it is neither selected nor
// disabled. Only that attention animation ever runs by itself.
Item {
    id: button

    property string icon: ""
    property string selectedIcon: icon
    property string label: ""
    property bool isSelected: false
    property bool isDisabled: false
    property string disabledHint: ""
    property string tooltipMessage: ""
    property bool showAttentionState: false
    property bool shouldPulse: false
    property int badgeCount: 0
    signal tapped()
    // The pointer has come over the button: what it opens may be wanted soon.
    signal approached()

    readonly property bool hasAttentionState: showAttentionState && !isSelected && !isDisabled
    readonly property bool pulseActive: shouldPulse && hasAttentionState
    readonly property string tooltip: isDisabled ? disabledHint : (tooltipMessage.length > 0 ? tooltipMessage : label)
    // The pulse value (0 … 1) and the breathing strength it gives.
    property real pulse
    readonly property real breath: pulseActive ? (1 - Math.cos(2 * Math.PI * pulse)) / 2 : 0

    implicitWidth: 48
    implicitHeight: 48
    Accessible.role: Accessible.Button
    Accessible.name: tooltip

    NumberAnimation on pulse {
        id: pulseAnimation
        running: button.pulseActive
        from: 0
        to: 1
        duration: 1120
        loops: Animation.Infinite
        onRunningChanged: if (!running) button.pulse = 0
    }

    Rectangle {
        id: tile
        anchors.fill: parent
        radius: 14
        scale: button.isDisabled ? 1.0 : (button.isSelected ? 1.05 : 1.0)
        Behavior on scale { NumberAnimation { duration: 250; easing.type: Easing.OutQuad } }
        color: button.isSelected ? AppTheme.withAlpha(AppTheme.colors.primary, 0.12)
             : (hover.hovered && !button.hasAttentionState && !button.isDisabled)
               ? AppTheme.withAlpha(AppTheme.colors.onSurface, 0.06) : "transparent"
        border.width: button.isSelected ? 1 : 0
        border.color: AppTheme.withAlpha(AppTheme.colors.primary, 0.3)

        // Attention: a halo under a core, both in the error colour.
        AppIcon {
            objectName: "attentionHalo"
            visible: button.hasAttentionState
            anchors.centerIn: parent
            size: 22
            name: button.selectedIcon
            color: AppTheme.colors.error
            scale: 1 + 0.34 * button.breath
            opacity: 0.08 + 0.12 * button.breath
        }
        AppIcon {
            objectName: "rightButtonIcon"
            anchors.centerIn: parent
            size: 22
            name: button.hasAttentionState || button.isSelected ? button.selectedIcon : button.icon
            color: button.hasAttentionState ? AppTheme.colors.error
                 : button.isSelected ? AppTheme.colors.primary
                 : button.isDisabled ? AppTheme.withAlpha(AppTheme.colors.onSurfaceVariant, 0.38)
                 : AppTheme.colors.onSurfaceVariant
            scale: button.hasAttentionState ? 1 + 0.16 * button.breath : 1
            opacity: button.hasAttentionState ? 0.86 + 0.14 * button.breath : 1
        }
    }
    Rectangle {
        objectName: "rightButtonBadge"
        visible: button.badgeCount > 0
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.rightMargin: -2
        anchors.topMargin: -2
        height: 18
        width: Math.max(18, badgeLabel.implicitWidth + 10)
        radius: 9
        color: AppTheme.helpers.unreadBadgeBackground
        Text {
            id: badgeLabel
            objectName: "rightButtonBadgeText"
            anchors.centerIn: parent
            text: button.badgeCount >= 100 ? "99+" : String(button.badgeCount)
            textFormat: Text.PlainText
            font.pixelSize: 10
            font.weight: Font.DemiBold
            color: AppTheme.helpers.unreadBadgeForeground
        }
    }
    HoverHandler {
        id: hover
        cursorShape: button.isDisabled ? Qt.ArrowCursor : Qt.PointingHandCursor
        onHoveredChanged: {
            if (hover.hovered && !button.isDisabled)
                button.approached();
        }
    }
    TapHandler { enabled: !button.isDisabled; onTapped: button.tapped() }
    HoverTip { text: button.tooltip; delayMs: 420 }
}
