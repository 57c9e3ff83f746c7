import QtQuick
import Ravovod

// A dialog's button: primary (filled; brand or, with `danger`, error colours) or
// secondary (outlined).
Item {
    id: button

    property string text: ""
    property bool primary: false
    property bool danger: false
    property bool enabled: true
    signal clicked()

    implicitHeight: 36
    implicitWidth: Math.max(88, label.implicitWidth + 32)
    opacity: enabled ? 1 : 0.5

    readonly property color _fill: danger ? AppTheme.colors.error : AppTheme.colors.primary
    readonly property color _onFill: danger ? AppTheme.colors.onError : AppTheme.colors.onPrimary

    Rectangle {
        anchors.fill: parent
        radius: 8
        color: button.primary ? button._fill : "transparent"
        border.width: button.primary ? 0 : 1
        border.color: AppTheme.withAlpha(AppTheme.colors.outline, 0.5)
    }
    Rectangle {
        anchors.fill: parent
        radius: 8
        color: button.primary ? "white" : AppTheme.colors.onSurface
        opacity: area.pressed ? 0.14 : (area.containsMouse ? 0.07 : 0)
    }
    Text {
        id: label
        anchors.centerIn: parent
        width: Math.min(implicitWidth, parent.width - 16)
        text: button.text
        color: button.primary ? button._onFill : AppTheme.colors.onSurface
        font.family: AppTheme.fontFamily
        font.pixelSize: 14
        font.weight: Font.DemiBold
        elide: Text.ElideRight
        horizontalAlignment: Text.AlignHCenter
        textFormat: Text.PlainText
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        enabled: button.enabled
        cursorShape: Qt.PointingHandCursor
        onClicked: button.clicked()
    }
}
