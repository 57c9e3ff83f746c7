import QtQuick
import Ravovod

// A button of the overview: tonal (secondary container) or outlined, with a symbol before
// its text (or a symbol alone); while `busy` it is disabled and a small ring replaces the
// symbol.
Rectangle {
    id: button

    property string text: ""
    property string icon: ""
    property bool outlined: false
    property bool busy: false
    property string toolTip: ""
    signal clicked()

    readonly property bool iconOnly: text === ""
    enabled: !busy
    implicitWidth: iconOnly ? 40 : content.implicitWidth + 32
    implicitHeight: 40
    radius: 20
    opacity: enabled ? 1 : 0.6
    color: outlined ? "transparent"
                    : (area.containsMouse ? AppTheme.over(AppTheme.withAlpha(AppTheme.colors.onSecondaryContainer, 0.08), AppTheme.colors.secondaryContainer)
                                          : AppTheme.colors.secondaryContainer)
    border.width: outlined ? 1 : 0
    border.color: AppTheme.colors.outline

    Row {
        id: content
        anchors.centerIn: parent
        spacing: 8
        Item {
            width: 18
            height: 18
            anchors.verticalCenter: parent.verticalCenter
            visible: button.icon !== "" || button.busy
            OverviewGlyph {
                visible: !button.busy
                anchors.fill: parent
                size: 18
                name: button.icon
                color: button.outlined ? AppTheme.colors.primary : AppTheme.colors.onSecondaryContainer
            }
            Spinner {
                objectName: "buttonSpinner"
                visible: button.busy
                anchors.fill: parent
                strokeWidth: 2
            }
        }
        Text {
            visible: !button.iconOnly
            anchors.verticalCenter: parent.verticalCenter
            text: button.text
            textFormat: Text.PlainText
            font.pixelSize: 14
            font.weight: Font.Medium
            color: button.outlined ? AppTheme.colors.primary : AppTheme.colors.onSecondaryContainer
        }
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: button.clicked()
    }
    HoverTip {
        anchors.fill: parent
        text: button.toolTip
        visible: button.toolTip !== ""
    }
}
