import QtQuick
import Ravovod

// Stands in for the TikTok notice panel until that work lands; it shows what the place is for and says
// that it is not available yet.
PanelPlaceholder {
    objectName: "placeholder_TikTokNotificationPanel"
    property bool english: false
    icon: "bell_ring"
    title: english ? "Notifications panel" : "通知消息面板"
    note: english ? "This feature is under development." : "功能开发中，敬请期待"
}
