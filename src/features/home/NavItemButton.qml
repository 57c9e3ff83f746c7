import QtQuick
import Ravovod

// A rail button of a view (or the settings): a 48 px tile that grows to 1.05 while
// selected; the label is only its accessible name.
Item {
    id: button

    property string icon: ""
    property string selectedIcon: icon
    property bool isSelected: false
    property string label: ""
    signal tapped()
    // The pointer has come over the button: what it opens may be wanted soon.
    signal approached()

    implicitWidth: 48
    implicitHeight: 48
    Accessible.role: Accessible.Button
    Accessible.name: label

    Rectangle {
        id: tile
        anchors.fill: parent
        radius: 14
        scale: button.isSelected ? 1.05 : 1.0
        Behavior on scale { NumberAnimation { duration: 250; easing.type: Easing.OutQuad } }
        color: button.isSelected ? AppTheme.withAlpha(AppTheme.colors.primary, 0.12)
             : hover.hovered ? AppTheme.withAlpha(AppTheme.colors.onSurface, 0.06) : "transparent"

        AppIcon {
            anchors.centerIn: parent
            size: 22
            name: button.isSelected ? button.selectedIcon : button.icon
            color: button.isSelected ? AppTheme.colors.primary : AppTheme.colors.onSurfaceVariant
        }
    }
    HoverHandler {
        id: hover
        cursorShape: Qt.PointingHandCursor
        onHoveredChanged: {
            if (hover.hovered)
                button.approached();
        }
    }
    TapHandler { onTapped: button.tapped() }
}
