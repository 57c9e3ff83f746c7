pragma ComponentBehavior: Bound
import QtQuick
import Ravovod

// The expanded pane's filter bar: the four quick filters in two rows with their counts, and
// below them, while a search is active, the banner with the search text and its clear
// button; the custom groups' section follows in a second panel (`groupSection`).
Column {
    id: bar
    objectName: "conversationFilterBar"
    property ConversationListActions actions: null
    property Component groupSection: null
    spacing: 8
    topPadding: 4
    bottomPadding: 8

    Rectangle {
        x: 10
        width: bar.width - 20
        height: inner.implicitHeight + 16
        radius: 14
        color: AppTheme.withAlpha(AppTheme.colors.onSurface, 0.025)
        border.width: 1
        border.color: AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.5)
        Column {
            id: inner
            x: 8
            y: 8
            width: parent.width - 16
            spacing: 6
            Grid {
                id: grid
                width: parent.width
                columns: 2
                columnSpacing: 6
                rowSpacing: 6
                // Four fixed buttons that read their filter by index, so a new count or
                // selection changes them in place (a running highlight keeps animating).
                Repeater {
                    model: bar.actions ? 4 : 0
                    delegate: ConversationQuickFilterButton {
                        id: quickFilter
                        required property int index
                        width: (grid.width - grid.columnSpacing) / 2
                        filter: bar.actions.quickFilters[quickFilter.index] || ({})
                        pulsing: bar.actions.pulsingFilterValue !== "" && bar.actions.pulsingFilterValue === quickFilter.filter.value
                        onTapped: bar.actions.chooseFilter(quickFilter.filter.value)
                    }
                }
            }
            Rectangle {
                objectName: "conversationSearchBanner"
                visible: bar.actions !== null && bar.actions.searchBanner !== ""
                width: parent.width
                height: visible ? 32 : 0
                radius: 10
                color: AppTheme.withAlpha(AppTheme.colors.primary, 0.08)
                border.width: 1
                border.color: AppTheme.withAlpha(AppTheme.colors.primary, 0.35)
                ChatGlyph {
                    id: bannerIcon
                    x: 8
                    anchors.verticalCenter: parent.verticalCenter
                    name: "search"
                    size: 15
                    color: AppTheme.colors.primary
                }
                Text {
                    objectName: "conversationSearchBannerText"
                    anchors.left: bannerIcon.right
                    anchors.leftMargin: 6
                    anchors.right: bannerClear.left
                    anchors.verticalCenter: parent.verticalCenter
                    text: bar.actions ? bar.actions.searchBanner : ""
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: AppTheme.colors.onSurface
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 12
                }
                ChatIconButton {
                    id: bannerClear
                    objectName: "conversationSearchBannerClear"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    width: 28
                    height: 28
                    icon: "close"
                    tooltip: qsTr("清空搜索")
                    onClicked: bar.actions.clearSearch()
                }
            }
        }
    }
    BoundLoader {
        x: 10
        width: bar.width - 20
        active: bar.groupSection !== null
        sourceComponent: bar.groupSection
    }
}
