import QtQuick
import Ravovod

// One summary card: icon, title, value, subtitle and a strip that says what a tap does.
// Highlighted (tinted, stronger border) when its key is the selected one; a tap selects it
// and its focus.
Rectangle {
    id: card

    required property StatisticsScreenState screenState
    required property StatsTexts texts
    property string key: ""
    property int focusValue: 0
    property string icon: ""
    property string title: ""
    property string value: ""
    property string subtitle: ""
    readonly property color tone: texts.tone(key)
    readonly property bool highlighted: screenState.selectedSummaryKey === key

    implicitHeight: column.height + 36
    radius: 20
    color: highlighted ? AppTheme.over(AppTheme.withAlpha(tone, 0.12), AppTheme.colors.surface) : AppTheme.colors.surface
    border.width: highlighted ? 1.5 : 1
    border.color: highlighted ? AppTheme.withAlpha(tone, 0.75) : AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.6)
    Behavior on color { ColorAnimation { duration: 180 } }
    Behavior on border.color { ColorAnimation { duration: 180 } }

    Column {
        id: column
        x: 18
        y: 18
        width: card.width - 36
        spacing: 8
        Item {
            width: parent.width
            height: 40
            Rectangle {
                width: 40
                height: 40
                radius: 12
                color: AppTheme.withAlpha(card.tone, 0.14)
                StatsGlyph { anchors.centerIn: parent; name: card.icon; size: 20; color: card.tone }
            }
            Rectangle {
                objectName: "focusedPill"
                visible: card.highlighted
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: pillText.implicitWidth + 20
                height: 24
                radius: 12
                color: AppTheme.withAlpha(card.tone, 0.16)
                Text {
                    id: pillText
                    anchors.centerIn: parent
                    text: qsTr("已聚焦")
                    textFormat: Text.PlainText
                    font.pixelSize: 11
                    font.weight: Font.Bold
                    color: card.tone
                }
            }
            StatsGlyph {
                visible: !card.highlighted
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                name: "arrow_outward"
                size: 18
                color: AppTheme.colors.onSurfaceVariant
            }
        }
        Text {
            objectName: "cardTitle"
            width: parent.width
            text: card.title
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: 14
            font.weight: Font.Bold
            color: AppTheme.colors.onSurface
        }
        Text {
            objectName: "cardValue"
            width: parent.width
            text: card.value
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: 30
            font.weight: Font.ExtraBold
            color: AppTheme.colors.onSurface
        }
        Text {
            objectName: "cardSubtitle"
            width: parent.width
            text: card.subtitle
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            font.pixelSize: 12
            color: AppTheme.colors.onSurfaceVariant
        }
        Text {
            objectName: "cardStrip"
            width: parent.width
            text: card.focusValue === 0 ? qsTr("回到全局视角") : qsTr("点击聚焦 %1").arg(card.texts.focusLabel(card.focusValue))
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: 12
            font.weight: Font.DemiBold
            color: card.tone
        }
    }
    TapHandler { onTapped: card.screenState.selectSummaryCard(card.key) }
}
