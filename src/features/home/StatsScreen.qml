import QtQuick
import Ravovod

// Stands in for the statistics view until that work lands; it shows what the place is for and says
// that it is not available yet.
PanelPlaceholder {
    objectName: "placeholder_StatsScreen"
    icon: "bar_chart"
    title: qsTr("数据统计")
    note: qsTr("功能开发中，敬请期待")
}
