import QtQuick
import Ravovod

// Stands in for the statistics view until that work lands; it shows what the place is for and says
// that it is not available yet.
PanelPlaceholder {
    objectName: "placeholder_StatsScreen"
    property bool english: false
    icon: "bar_chart"
    title: english ? "Statistics" : "数据统计"
    note: english ? "This feature is under development." : "功能开发中，敬请期待"
}
