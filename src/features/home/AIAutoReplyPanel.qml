import QtQuick
import Ravovod

// Stands in for the AI auto-reply review panel until that work lands; it shows what the place is for and says
// that it is not available yet.
PanelPlaceholder {
    objectName: "placeholder_AIAutoReplyPanel"
    property bool english: false
    icon: "sparkles"
    title: english ? "AI auto-reply panel" : "AI 自动回复面板"
    note: english ? "This feature is under development." : "功能开发中，敬请期待"
}
