import QtQuick
import Ravovod

// One line of the runtime readiness: a symbol, the label and "value/total" at the right,
// with the bar of value ÷ total below.
Column {
    id: row
    property string icon: ""
    property string label: ""
    property int value: 0
    property int total: 0
    property color tint: AppTheme.colors.primary
    spacing: 8
    Item {
        width: parent.width
        height: 22
        OverviewGlyph { anchors.verticalCenter: parent.verticalCenter; size: 18; name: row.icon; color: row.tint }
        Text {
            x: 28
            width: parent.width - 28 - ratio.width - 8
            anchors.verticalCenter: parent.verticalCenter
            text: row.label
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: 13
            color: AppTheme.colors.onSurface
        }
        Text {
            id: ratio
            objectName: "readinessValue"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: row.value + "/" + row.total
            textFormat: Text.PlainText
            font.pixelSize: 13
            font.weight: Font.Bold
            color: AppTheme.colors.onSurface
        }
    }
    DashboardBar {
        width: parent.width
        height: 6
        tint: row.tint
        fraction: row.total > 0 ? row.value / row.total : 0
    }
}
