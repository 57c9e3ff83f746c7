import QtQuick
import Ravovod

// Stands in for the AI auto-reply review panel until that work lands; it shows what the place is for and says
// that it is not available yet.
PanelPlaceholder {
    objectName: "placeholder_AIAutoReplyPanel"
    icon: "sparkles"
    title: qsTr("AI 自动回复面板")
    note: qsTr("功能开发中，敬请期待")
}
