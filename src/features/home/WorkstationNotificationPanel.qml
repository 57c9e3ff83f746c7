import QtQuick
import Ravovod

// Stands in for the workstation notice panel until that work lands; it shows what the place is for and says
// that it is not available yet.
PanelPlaceholder {
    objectName: "placeholder_WorkstationNotificationPanel"
    property bool english: false
    icon: "mail"
    title: english ? "Internal notices panel" : "内部消息面板"
    note: english ? "This feature is under development." : "功能开发中，敬请期待"
}
