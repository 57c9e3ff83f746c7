import QtQuick
import Ravovod

// One line of the account availability: the label in its column (84 px, or what the
// longest label of the rows needs), the bar of value ÷ total, the value at the right.
Item {
    id: row
    property string label: ""
    property int value: 0
    property int total: 0
    property color tint: AppTheme.colors.primary
    property real labelWidth: 84
    readonly property real labelImplicitWidth: labelText.implicitWidth
    implicitHeight: 24
    Text {
        id: labelText
        objectName: "rowLabel"
        width: row.labelWidth
        anchors.verticalCenter: parent.verticalCenter
        text: row.label
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font.pixelSize: 13
        color: AppTheme.colors.onSurface
    }
    DashboardBar {
        x: row.labelWidth + 8
        width: parent.width - row.labelWidth - 8 - 48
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
