pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Ravovod

// The priority list: up to eight accounts ranked for attention, one tile each, in two
// columns from 1180 px. "Open chat" hands the account to the home screen.
ChartCard {
    id: card
    objectName: "priorityCard"
    required property StatisticsScreenState screenState
    required property StatsTexts texts
    readonly property bool twoColumns: bodyWidth >= 1180
    readonly property real tileWidth: twoColumns ? (bodyWidth - 16) / 2 : bodyWidth
    height: implicitHeight
    title: qsTr("重点账号名单")
    trailing: Component {
        Text {
            objectName: "priorityCount"
            text: qsTr("当前聚焦 %1 / %2").arg(card.screenState.priorityAccounts.count).arg(card.screenState.figures.focusedCount)
            textFormat: Text.PlainText
            font.pixelSize: 12
            color: AppTheme.colors.onSurfaceVariant
        }
    }

    Item {
        width: card.bodyWidth
        height: card.screenState.priorityAccounts.count === 0 ? 200 : tiles.height
        StatsEmptyState {
            objectName: "priorityEmpty"
            visible: card.screenState.priorityAccounts.count === 0
            anchors.fill: parent
            icon: "inbox"
            title: qsTr("当前筛选下没有重点账号")
            body: qsTr("可以切换账号聚焦条件，或等待新的消息与通知进入工作台。")
        }
        Flow {
            id: tiles
            objectName: "priorityTiles"
            width: parent.width
            spacing: 16
            Repeater {
                model: card.screenState.priorityAccounts
                delegate: PriorityTile {
                    width: card.tileWidth
                    texts: card.texts
                    onOpenChat: (id) => card.screenState.openAccountChat(id)
                }
            }
        }
    }
}
