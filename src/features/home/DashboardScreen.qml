import QtQuick
import Ravovod

// Stands in for the workspace overview (dashboard) until that work lands; it shows what the place is for and says
// that it is not available yet.
PanelPlaceholder {
    objectName: "placeholder_DashboardScreen"
    property bool english: false
    icon: "home"
    title: english ? "Workspace overview" : "工作台概览"
    note: english ? "This feature is under development." : "功能开发中，敬请期待"
}
