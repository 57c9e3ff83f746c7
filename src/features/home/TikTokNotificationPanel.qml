import QtQuick
import Ravovod

// Stands in for the TikTok notice panel until that work lands; it shows what the place is for and says
// that it is not available yet.
PanelPlaceholder {
    objectName: "placeholder_TikTokNotificationPanel"
    icon: "bell_ring"
    title: qsTr("通知消息面板")
    note: qsTr("功能开发中，敬请期待")
}
