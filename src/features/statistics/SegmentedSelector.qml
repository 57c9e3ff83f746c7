pragma ComponentBehavior: Bound
import QtQuick
import Ravovod

// A choice among a few values: from 420 px a segmented row (one segment per value, the
// current one selected; choosing the current one changes nothing); below 420 px a wrap of
// chips 8 px apart, where a tap on any chip, the selected one included, chooses it.
Item {
    id: selector

    // [{value, label, icon}], in order.
    property var options: []
    property int current: 0
    readonly property bool segmented: width >= 420
    signal chosen(int value)

    implicitHeight: segmented ? 40 : chips.height
    height: implicitHeight

    Rectangle {
        objectName: "segmentedRow"
        visible: selector.segmented
        width: selector.width
        height: 40
        radius: 20
        color: "transparent"
        border.width: 1
        border.color: AppTheme.colors.outlineVariant
        clip: true
        Row {
            anchors.fill: parent
            Repeater {
                model: selector.segmented ? selector.options : []
                delegate: Rectangle {
                    id: segment
                    required property var modelData
                    required property int index
                    readonly property bool selected: segment.modelData.value === selector.current
                    objectName: "segment_" + segment.modelData.value
                    width: selector.width / selector.options.length
                    height: 40
                    color: segment.selected ? AppTheme.colors.secondaryContainer : "transparent"
                    Rectangle {
                        visible: segment.index > 0
                        width: 1
                        height: parent.height
                        color: AppTheme.colors.outlineVariant
                    }
                    Row {
                        anchors.centerIn: parent
                        spacing: 6
                        width: Math.min(implicitWidth, parent.width - 12)
                        StatsGlyph {
                            name: segment.modelData.icon
                            size: 16
                            color: segment.selected ? AppTheme.colors.onSecondaryContainer : AppTheme.colors.onSurface
                            anchors.verticalCenter: parent.verticalCenter
                        }
                        Text {
                            width: Math.min(implicitWidth, parent.parent.width - 40)
                            text: segment.modelData.label
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font.pixelSize: 13
                            font.weight: Font.DemiBold
                            color: segment.selected ? AppTheme.colors.onSecondaryContainer : AppTheme.colors.onSurface
                            anchors.verticalCenter: parent.verticalCenter
                        }
                    }
                    TapHandler {
                        onTapped: if (!parent.selected) selector.chosen(parent.modelData.value)
                    }
                }
            }
        }
    }

    Flow {
        id: chips
        objectName: "chipWrap"
        visible: !selector.segmented
        width: selector.width
        spacing: 8
        Repeater {
            model: selector.segmented ? [] : selector.options
            delegate: Rectangle {
                id: chip
                required property var modelData
                readonly property bool selected: chip.modelData.value === selector.current
                objectName: "chip_" + chip.modelData.value
                width: chipRow.implicitWidth + 24
                height: 32
                radius: 8
                color: chip.selected ? AppTheme.colors.secondaryContainer : "transparent"
                border.width: chip.selected ? 0 : 1
                border.color: AppTheme.colors.outlineVariant
                Row {
                    id: chipRow
                    anchors.centerIn: parent
                    spacing: 6
                    StatsGlyph { name: chip.modelData.icon; size: 16; color: AppTheme.colors.onSurface; anchors.verticalCenter: parent.verticalCenter }
                    Text {
                        text: chip.modelData.label
                        textFormat: Text.PlainText
                        font.pixelSize: 13
                        color: AppTheme.colors.onSurface
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
                TapHandler { onTapped: selector.chosen(parent.modelData.value) }
            }
        }
    }
}
