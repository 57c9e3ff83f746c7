import QtQuick
import Ravovod

// Stands in for the workspace overview (dashboard) until that work lands; it shows what the place is for and says
// that it is not available yet.
PanelPlaceholder {
    objectName: "placeholder_DashboardScreen"
    icon: "home"
    title: qsTr("工作台概览")
    note: qsTr("功能开发中，敬请期待")
}
