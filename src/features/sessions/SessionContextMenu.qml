import QtQuick
import Ravovod

// The menu of one session, rising from the bottom: open (closes the menu), pin or unpin,
// refresh profile (closes the menu).
SessionBottomSheet {
    id: menu
    objectName: "sessionMenu"
    property real sessionId: 0
    property bool pinned: false
    signal pinRequested(real sessionId)

    Column {
        width: parent.width
        Repeater {
            model: [
                { key: "open", icon: "open_in_new", text: qsTr("打开会话"), filled: false },
                { key: "pin", icon: "pin", text: menu.pinned ? qsTr("取消顶置") : qsTr("顶置会话"), filled: menu.pinned },
                { key: "refresh", icon: "refresh", text: qsTr("更新资料"), filled: false }
            ]
            delegate: Rectangle {
                id: entry
                required property var modelData
                objectName: "menu_" + modelData.key
                width: parent.width
                height: 52
                color: entryArea.containsMouse ? AppTheme.withAlpha(AppTheme.colors.onSurface, 0.06) : "transparent"
                OverviewGlyph {
                    x: 24
                    anchors.verticalCenter: parent.verticalCenter
                    size: 22
                    name: entry.modelData.icon
                    filled: entry.modelData.filled
                    color: AppTheme.colors.onSurfaceVariant
                }
                Text {
                    objectName: "menuText"
                    x: 64
                    anchors.verticalCenter: parent.verticalCenter
                    text: entry.modelData.text
                    textFormat: Text.PlainText
                    font.pixelSize: 15
                    color: AppTheme.colors.onSurface
                }
                MouseArea {
                    id: entryArea
                    anchors.fill: parent
                    hoverEnabled: true
                    onClicked: {
                        if (entry.modelData.key === "pin") menu.pinRequested(menu.sessionId)
                        else menu.close()
                    }
                }
            }
        }
        Item { width: 1; height: 12 }
    }
}
