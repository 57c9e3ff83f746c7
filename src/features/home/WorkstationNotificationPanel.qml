import QtQuick
import Ravovod

// Stands in for the workstation notice panel until that work lands; it shows what the place is for and says
// that it is not available yet.
PanelPlaceholder {
    objectName: "placeholder_WorkstationNotificationPanel"
    icon: "mail"
    title: qsTr("内部消息面板")
    note: qsTr("功能开发中，敬请期待")
}
