pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Ravovod

// A rail button that opens a menu (language, theme): a 48 px tile that grows to 1.04
// under the pointer, with an optional badge pill at its lower right. A tap opens the
// menu, or closes it when it is open.
Item {
    id: button

    property string icon: ""
    property string tooltip: ""
    property string badgeText: ""
    property color badgeBackgroundColor: AppTheme.colors.secondaryContainer
    property color badgeForegroundColor: AppTheme.colors.onSecondaryContainer
    // Entries: [{ key, text, icon, checked }].
    property var entries: []
    readonly property bool menuOpen: menu.opened
    signal chosen(string key)

    implicitWidth: 48
    implicitHeight: 48
    Accessible.role: Accessible.Button
    Accessible.name: tooltip

    function toggleMenu() {
        if (menu.opened) menu.close();
        else menu.open();
    }

    Rectangle {
        anchors.fill: parent
        radius: 14
        scale: hover.hovered ? 1.04 : 1.0
        Behavior on scale { NumberAnimation { duration: 220; easing.type: Easing.OutCubic } }
        color: button.menuOpen ? AppTheme.withAlpha(AppTheme.colors.primary, 0.12)
             : hover.hovered ? AppTheme.withAlpha(AppTheme.colors.onSurface, 0.06) : "transparent"
        AppIcon {
            anchors.centerIn: parent
            size: 22
            name: button.icon
            color: button.menuOpen ? AppTheme.colors.primary : AppTheme.colors.onSurfaceVariant
        }
    }
    Rectangle {
        objectName: "menuNavBadge"
        visible: button.badgeText.trim().length > 0
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.rightMargin: 2
        anchors.bottomMargin: 2
        height: 16
        width: Math.max(16, badgeLabel.implicitWidth + 8)
        radius: 8
        color: button.badgeBackgroundColor
        Text {
            id: badgeLabel
            objectName: "menuNavBadgeText"
            anchors.centerIn: parent
            text: button.badgeText.trim()
            textFormat: Text.PlainText
            font.pixelSize: 10
            font.weight: Font.DemiBold
            color: button.badgeForegroundColor
        }
    }
    HoverHandler { id: hover; cursorShape: Qt.PointingHandCursor }
    TapHandler { onTapped: button.toggleMenu() }
    HoverTip { text: button.tooltip; delayMs: 420 }

    Popup {
        id: menu
        objectName: "menuNavPopup"
        x: button.width + 6
        y: 0
        padding: 6
        background: Rectangle {
            radius: 12
            color: AppTheme.colors.surfaceContainerHigh
            border.color: AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.5)
        }
        contentItem: Column { // qmllint disable deferred-property-id
            spacing: 2
            Repeater {
                model: button.entries
                delegate: Rectangle {
                    id: entry
                    required property var modelData
                    objectName: "menuEntry_" + modelData.key
                    property bool checked: !!modelData.checked
                    width: 196
                    height: 38
                    radius: 8
                    color: entryHover.hovered ? AppTheme.withAlpha(AppTheme.colors.onSurface, 0.06) : "transparent"
                    Row {
                        anchors.left: parent.left
                        anchors.leftMargin: 10
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 10
                        AppIcon {
                            size: 18
                            name: entry.modelData.icon
                            color: AppTheme.colors.onSurfaceVariant
                            anchors.verticalCenter: parent.verticalCenter
                        }
                        Text {
                            text: entry.modelData.text
                            textFormat: Text.PlainText
                            color: AppTheme.colors.onSurface
                            font.pixelSize: 13
                            anchors.verticalCenter: parent.verticalCenter
                        }
                    }
                    AppIcon {
                        objectName: "menuEntryCheck"
                        visible: entry.checked
                        anchors.right: parent.right
                        anchors.rightMargin: 10
                        anchors.verticalCenter: parent.verticalCenter
                        size: 16
                        name: "check"
                        color: AppTheme.colors.primary
                    }
                    HoverHandler { id: entryHover }
                    TapHandler {
                        onTapped: {
                            menu.close();
                            button.chosen(entry.modelData.key);
                        }
                    }
                }
            }
        }
    }
}
