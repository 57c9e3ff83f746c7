pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic as Basic
import Ravovod

// A drop-down of the card form over `options` ({value, label}). An empty value selects the
// option with the empty value when there is one; a value no option has shows no selection
// (and stays in the card unchanged). The open list is at most 320 px high.
Column {
    id: dropdown

    property string label: ""
    property string help: ""
    property var options: []
    property string value: ""
    property bool editable: true
    signal chosen(string value)

    readonly property int selectedIndex: {
        const v = value.trim();
        for (let i = 0; i < options.length; ++i)
            if (options[i].value === v) return i;
        return -1;
    }
    spacing: 4

    ContactCardFieldHeader { width: parent.width; label: dropdown.label; help: dropdown.help }
    Rectangle {
        id: box
        objectName: "contactCardDropdown"
        width: parent.width
        height: 36
        radius: 12
        color: AppTheme.colors.surfaceContainerLow
        border.width: 1
        border.color: AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.72)
        opacity: dropdown.editable ? 1 : 0.7

        Text {
            objectName: "contactCardDropdownText"
            anchors.left: parent.left
            anchors.leftMargin: 11
            anchors.right: parent.right
            anchors.rightMargin: 24
            anchors.verticalCenter: parent.verticalCenter
            text: dropdown.selectedIndex >= 0 ? dropdown.options[dropdown.selectedIndex].label : ""
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: AppTheme.colors.onSurface
            font.family: AppTheme.fontFamily
            font.pixelSize: 13
        }
        Text {
            anchors.right: parent.right
            anchors.rightMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            text: "▾"
            color: AppTheme.colors.onSurfaceVariant
            font.pixelSize: 12
        }
        MouseArea {
            anchors.fill: parent
            enabled: dropdown.editable
            cursorShape: Qt.PointingHandCursor
            onClicked: popup.open()
        }
        Basic.Popup {
            id: popup
            objectName: "contactCardDropdownPopup"
            y: box.height + 2
            width: box.width
            height: Math.min(320, list.contentHeight + 8)
            padding: 4
            onOpenedChanged: OverlayTracker.setOpen(popup, opened)
            background: Rectangle {
                radius: 12
                color: AppTheme.colors.surface
                border.width: 1
                border.color: AppTheme.colors.outlineVariant
            }
            ListView {
                id: list
                anchors.fill: parent
                clip: true
                model: dropdown.options
                delegate: Rectangle {
                    id: option
                    required property var modelData
                    required property int index
                    objectName: "contactCardDropdownOption"
                    width: list.width
                    height: 32
                    radius: 8
                    color: optionMouse.containsMouse || option.index === dropdown.selectedIndex
                           ? AppTheme.withAlpha(AppTheme.colors.primary, 0.08) : "transparent"
                    Text {
                        anchors.fill: parent
                        anchors.leftMargin: 10
                        anchors.rightMargin: 10
                        verticalAlignment: Text.AlignVCenter
                        text: option.modelData.label
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: AppTheme.colors.onSurface
                        font.family: AppTheme.fontFamily
                        font.pixelSize: 13
                    }
                    MouseArea {
                        id: optionMouse
                        anchors.fill: parent
                        hoverEnabled: true
                        onClicked: {
                            popup.close();
                            dropdown.chosen(String(option.modelData.value).trim());
                        }
                    }
                }
            }
        }
    }
}
