import QtQuick
import Ravovod

// One entry of the language switcher's list: the label, marked when it is the window's
// current language ("en" for English, otherwise "zh-CN").
Rectangle {
    id: entry
    property string code: ""
    property string label: ""
    readonly property bool current: code === (Qt.uiLanguage === "en" ? "en" : "zh-CN")
    signal clicked()

    width: 138
    height: 36
    radius: 8
    color: itemArea.containsMouse ? AppTheme.withAlpha(AppTheme.colors.primary, 0.08) : "transparent"
    Text {
        anchors.left: parent.left
        anchors.leftMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        text: entry.label
        color: entry.current ? AppTheme.colors.primary : AppTheme.colors.onSurface
        font.family: AppTheme.fontFamily
        font.pixelSize: 14
        font.weight: entry.current ? Font.DemiBold : Font.Normal
    }
    AppIcon {
        anchors.right: parent.right
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        visible: entry.current
        name: "check"
        size: 16
        color: AppTheme.colors.primary
    }
    MouseArea {
        id: itemArea
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: entry.clicked()
    }
}
