import QtQuick
import Ravovod

// The two selectors: the monitor window (which only changes the resource trend) and the
// account focus. Side by side as halves from 960 px, else stacked with a divider.
Rectangle {
    id: toolbar
    objectName: "statsToolbar"

    required property StatisticsScreenState screenState
    required property StatsTexts texts
    readonly property bool sideBySide: width - 40 >= 960
    readonly property real sectionWidth: sideBySide ? (width - 40 - 33) / 2 : width - 40

    implicitHeight: content.height + 40
    radius: 20
    color: AppTheme.colors.surface
    border.width: 1
    border.color: AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.45)

    Column {
        id: content
        x: 20
        y: 20
        width: toolbar.width - 40
        spacing: 16
        Text {
            text: qsTr("统计视角切换")
            textFormat: Text.PlainText
            font.pixelSize: 16
            font.weight: Font.Bold
            color: AppTheme.colors.onSurface
        }
        Flow {
            width: parent.width
            spacing: toolbar.sideBySide ? 16 : 0
            ToolbarSection {
                width: toolbar.sectionWidth
                title: qsTr("监控窗口")
                hint: qsTr("只影响资源趋势图的观察范围，不改变账号统计口径。")
                SegmentedSelector {
                    objectName: "windowSelector"
                    width: toolbar.sectionWidth
                    current: toolbar.screenState.observationWindow
                    options: { const windows = [0, 1, 2]; return windows.map(w => ({ value: w, label: toolbar.texts.windowLabel(w), icon: toolbar.texts.windowIcon(w) })); }
                    onChosen: (value) => toolbar.screenState.setObservationWindow(value)
                }
            }
            Rectangle {
                width: toolbar.sideBySide ? 1 : toolbar.sectionWidth
                height: toolbar.sideBySide ? 132 : 1
                color: AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.6)
                Item { width: 1; height: 1 }
            }
            Item { visible: !toolbar.sideBySide; width: toolbar.sectionWidth; height: 16 }
            ToolbarSection {
                width: toolbar.sectionWidth
                title: qsTr("账号聚焦")
                hint: toolbar.texts.focusHint(toolbar.screenState.focusFilter)
                SegmentedSelector {
                    objectName: "focusSelector"
                    width: toolbar.sectionWidth
                    current: toolbar.screenState.focusFilter
                    options: { const filters = [0, 1, 2, 3, 4]; return filters.map(f => ({ value: f, label: toolbar.texts.focusLabel(f), icon: toolbar.texts.focusIcon(f) })); }
                    onChosen: (value) => toolbar.screenState.setFocusFilter(value)
                }
            }
        }
    }

    component ToolbarSection: Column {
        id: section
        property string title: ""
        property string hint: ""
        spacing: 6
        Text {
            text: section.title
            textFormat: Text.PlainText
            font.pixelSize: 14
            font.weight: Font.Bold
            color: AppTheme.colors.onSurface
        }
        Text {
            objectName: "sectionHint"
            width: section.width
            text: section.hint
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 12
            color: AppTheme.colors.onSurfaceVariant
        }
        Item { width: 1; height: 4 }
    }
}
