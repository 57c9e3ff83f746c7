import QtQuick
import Ravovod

// One card of the preferences tab: icon tile, title (at most two lines) and the control,
// beside the title (at most 220 px) when the inner width is at least 560 px, else under it.
Rectangle {
    id: item
    property string iconName: ""
    property string title: ""
    // A switch keeps its own width instead of filling the control area.
    property bool compactControl: false
    default property alias control: slot.data

    readonly property real innerWidth: width - 32
    readonly property bool wide: innerWidth >= 560
    readonly property real controlWidth: compactControl ? slot.childrenRect.width
                                                        : (wide ? Math.min(220, innerWidth * 0.4) : innerWidth)

    implicitHeight: wide || compactControl ? Math.max(72, titleText.implicitHeight + 32)
                         : 16 + Math.max(40, titleText.implicitHeight) + 10 + slot.childrenRect.height + 16
    radius: 14
    color: AppTheme.withAlpha(AppTheme.colors.onSurface, AppTheme.isDark ? 0.04 : 0.025)
    border.width: 1
    border.color: AppTheme.withAlpha(AppTheme.colors.outline, 0.16)

    Rectangle {
        id: tile
        x: 16
        y: item.wide || item.compactControl ? (item.height - height) / 2 : 16
        width: 40
        height: 40
        radius: 12
        color: AppTheme.withAlpha(AppTheme.colors.primary, AppTheme.isDark ? 0.18 : 0.1)
        ProfileDialogIcon {
            anchors.centerIn: parent
            name: item.iconName
            size: 20
            color: AppTheme.colors.primary
        }
    }
    Text {
        id: titleText
        x: tile.x + tile.width + 12
        width: (item.wide || item.compactControl ? item.width - 16 - item.controlWidth - 16 : item.width - 16) - x
        y: item.wide || item.compactControl ? (item.height - height) / 2 : tile.y + (tile.height - height) / 2
        text: item.title
        color: AppTheme.colors.onSurface
        font.family: AppTheme.fontFamily
        font.pixelSize: 14
        font.weight: Font.Medium
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Text.ElideRight
        textFormat: Text.PlainText
    }
    Item {
        id: slot
        width: item.compactControl ? childrenRect.width : item.controlWidth
        height: childrenRect.height
        x: item.width - 16 - width
        y: item.wide || item.compactControl ? (item.height - height) / 2 : tile.y + tile.height + 10
    }
}
