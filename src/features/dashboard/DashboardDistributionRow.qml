import QtQuick
import Ravovod

// One line of the account availability: the label in a fixed column, the bar of value ÷
// total, the value at the right.
Item {
    id: row
    property string label: ""
    property int value: 0
    property int total: 0
    property color tint: AppTheme.colors.primary
    implicitHeight: 24
    Text {
        id: labelText
        width: 84
        anchors.verticalCenter: parent.verticalCenter
        text: row.label
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font.pixelSize: 13
        color: AppTheme.colors.onSurface
    }
    DashboardBar {
        x: 92
        width: parent.width - 92 - 48
        height: 8
        anchors.verticalCenter: parent.verticalCenter
        tint: row.tint
        fraction: row.total > 0 ? row.value / row.total : 0
    }
    Text {
        objectName: "rowValue"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        text: String(row.value)
        textFormat: Text.PlainText
        font.pixelSize: 13
        font.weight: Font.Bold
        color: AppTheme.colors.onSurface
    }
}
