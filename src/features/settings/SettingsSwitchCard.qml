import QtQuick
import QtQuick.Controls.Basic as Basic
import Ravovod

// One switch in a flat card: icon, title, subtitle (up to two lines) and the switch. When
// not enabled the switch ignores taps and the card is drawn at half opacity, still showing
// its value.
Rectangle {
    id: card
    property string icon: ""
    property string title: ""
    property string subtitle: ""
    property bool value: false
    property bool enabled: true
    // The icon's colour when enabled; the primary colour unless given.
    property color iconColor: "transparent"
    signal changed(bool on)

    width: parent ? parent.width : 0
    height: Math.max(64, texts.implicitHeight + 24)
    radius: 14
    opacity: enabled ? 1 : 0.5
    color: AppTheme.withAlpha(AppTheme.colors.onSurface, AppTheme.isDark ? 0.04 : 0.025)
    border.width: 1
    border.color: AppTheme.withAlpha(AppTheme.colors.outline, 0.16)

    ProfileDialogIcon {
        id: iconItem
        x: 16
        anchors.verticalCenter: parent.verticalCenter
        name: card.icon
        size: 20
        color: !card.enabled ? AppTheme.colors.onSurfaceVariant
             : card.iconColor.a > 0 ? card.iconColor : AppTheme.colors.primary
    }
    Column {
        id: texts
        anchors.left: iconItem.right
        anchors.leftMargin: 12
        anchors.right: toggle.left
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2
        Text {
            width: parent.width
            text: card.title
            color: AppTheme.colors.onSurface
            font.family: AppTheme.fontFamily
            font.pixelSize: 14
            font.weight: Font.Medium
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        Text {
            objectName: "switchCardSubtitle"
            width: parent.width
            text: card.subtitle
            color: AppTheme.colors.onSurfaceVariant
            font.family: AppTheme.fontFamily
            font.pixelSize: 12
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
    }
    Basic.Switch {
        id: toggle
        objectName: "switchCardToggle"
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        checked: card.value
        enabled: card.enabled
        onToggled: {
            const wanted = checked;
            // The switch shows the setting, not its own position.
            checked = Qt.binding(function() { return card.value; });
            card.changed(wanted);
        }
    }
}
