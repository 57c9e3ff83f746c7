import QtQuick
import Ravovod

// A compact pill: a choice (selected or not, tappable when enabled) or a value with an
// optional delete mark.
Rectangle {
    id: chip
    property string text: ""
    property bool selected: false
    property bool removable: false
    property bool enabled: true
    property real maxWidth: 200
    // A width of its own (the intent chips two to a row); 0 keeps the natural one.
    property real fixedWidth: 0
    signal tapped()
    signal removed()

    width: fixedWidth > 0 ? fixedWidth : Math.min(maxWidth, label.implicitWidth + 20 + (removable ? 16 : 0))
    height: 26
    radius: 13
    color: selected ? AppTheme.colors.secondaryContainer : AppTheme.colors.surfaceContainerHigh
    border.width: 1
    border.color: selected ? AppTheme.withAlpha(AppTheme.colors.secondary, 0.5) : AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.6)
    opacity: enabled ? 1 : 0.6

    Text {
        id: label
        anchors.left: parent.left
        anchors.leftMargin: 10
        anchors.right: chip.removable ? close.left : parent.right
        anchors.rightMargin: chip.removable ? 2 : 10
        anchors.verticalCenter: parent.verticalCenter
        horizontalAlignment: Text.AlignHCenter
        text: chip.text
        textFormat: Text.PlainText
        elide: Text.ElideRight
        color: chip.selected ? AppTheme.colors.onSecondaryContainer : AppTheme.colors.onSurface
        font.family: AppTheme.fontFamily
        font.pixelSize: 12
    }
    MouseArea {
        anchors.fill: parent
        enabled: chip.enabled
        cursorShape: Qt.PointingHandCursor
        onClicked: chip.tapped()
    }
    ContactCardGlyph {
        id: close
        objectName: "contactCardChipRemove"
        visible: chip.removable
        anchors.right: parent.right
        anchors.rightMargin: 6
        anchors.verticalCenter: parent.verticalCenter
        name: "close"
        size: 12
        color: AppTheme.colors.onSurfaceVariant
        MouseArea {
            anchors.fill: parent
            anchors.margins: -3
            cursorShape: Qt.PointingHandCursor
            onClicked: chip.removed()
        }
    }
}
