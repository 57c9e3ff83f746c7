pragma ComponentBehavior: Bound
import QtQuick
import Ravovod

// One group of the filter sheet: its title and a wrap of chips (label and count in a small
// badge); the chip whose value is the group's current value is selected.
Column {
    id: section
    property string group: ""
    property string title: ""
    // [{value, label, count}]
    property var options: []
    property string current: ""
    signal chosen(string value)
    spacing: 10
    Text {
        text: section.title
        textFormat: Text.PlainText
        font.pixelSize: 14
        font.weight: Font.DemiBold
        color: AppTheme.colors.onSurface
    }
    Flow {
        width: section.width
        spacing: 8
        Repeater {
            model: section.options
            delegate: Rectangle {
                id: chip
                required property var modelData
                readonly property bool selected: modelData.value === section.current
                objectName: "chip_" + section.group + "_" + modelData.value
                width: chipRow.implicitWidth + 24
                height: 34
                radius: 8
                color: selected ? AppTheme.colors.primary : "transparent"
                border.width: selected ? 0 : 1
                border.color: AppTheme.colors.outlineVariant
                Row {
                    id: chipRow
                    anchors.centerIn: parent
                    spacing: 6
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: chip.modelData.label
                        textFormat: Text.PlainText
                        font.pixelSize: 13
                        color: chip.selected ? AppTheme.colors.onPrimary : AppTheme.colors.onSurface
                    }
                    Rectangle {
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.max(20, countText.implicitWidth + 10)
                        height: 18
                        radius: 9
                        color: chip.selected ? Qt.rgba(1, 1, 1, 0.3) : AppTheme.colors.surfaceContainerHighest
                        Text {
                            id: countText
                            objectName: "chipCount"
                            anchors.centerIn: parent
                            text: String(chip.modelData.count)
                            textFormat: Text.PlainText
                            font.pixelSize: 11
                            font.weight: Font.DemiBold
                            color: chip.selected ? "white" : AppTheme.colors.onSurfaceVariant
                        }
                    }
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: section.chosen(chip.modelData.value)
                }
            }
        }
    }
}
