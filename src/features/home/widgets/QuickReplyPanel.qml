import QtQuick
import Ravovod

// Stands in for the quick-replies panel until that work lands; it shows what the place is for and says
// that it is not available yet.
PanelPlaceholder {
    objectName: "placeholder_QuickReplyPanel"
    property bool english: false
    icon: "chat"
    title: english ? "Quick replies panel" : "快捷回复面板"
    note: english ? "This feature is under development." : "功能开发中，敬请期待"
}
