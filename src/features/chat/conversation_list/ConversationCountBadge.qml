import QtQuick
import Ravovod

// A pill with a count in small bold type; the selected look over the selected-list fill.
Rectangle {
    id: badge
    property string text: ""
    property bool selected: false
    implicitWidth: Math.max(20, label.implicitWidth + 12)
    width: implicitWidth
    height: 18
    radius: 9
    color: selected ? AppTheme.helpers.selectedListControlFillColor : AppTheme.withAlpha(AppTheme.colors.onSurface, 0.07)
    Text {
        id: label
        objectName: "countBadgeText"
        anchors.centerIn: parent
        text: badge.text
        textFormat: Text.PlainText
        maximumLineCount: 1
        color: badge.selected ? AppTheme.colors.onSurface : AppTheme.colors.onSurfaceVariant
        font.family: AppTheme.fontFamily
        font.pixelSize: 11
        font.weight: Font.Bold
    }
}
