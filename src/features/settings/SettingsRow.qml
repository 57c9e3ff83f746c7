import QtQuick
import QtQuick.Controls.Basic as Basic
import Ravovod

// One row of a settings card: an optional icon, the title, the subtitle, and at the end a
// switch, a chip or a forward arrow. A thin line below unless it is the last row.
Item {
    id: row
    property string icon: ""
    property string title: ""
    property string subtitle: ""
    property color subtitleColor: AppTheme.colors.onSurfaceVariant
    property bool hasSwitch: false
    property bool checked: false
    property string chip: ""
    property bool arrow: false
    property bool last: false
    default property alias leading: leadingBox.data
    signal toggled(bool on)
    signal tapped()

    width: parent ? parent.width : 0
    height: 60

    MouseArea {
        anchors.fill: parent
        enabled: row.arrow
        hoverEnabled: row.arrow
        cursorShape: row.arrow ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: row.tapped()
        Rectangle {
            anchors.fill: parent
            color: AppTheme.withAlpha(AppTheme.colors.onSurface, parent.containsMouse ? 0.04 : 0)
        }
    }
    Item {
        id: leadingBox
        x: 16
        width: childrenRect.width
        height: parent.height
    }
    AppIcon {
        id: iconItem
        visible: row.icon !== ""
        x: 16
        anchors.verticalCenter: parent.verticalCenter
        name: row.icon
        size: 20
        color: AppTheme.colors.onSurfaceVariant
    }
    Column {
        anchors.left: parent.left
        anchors.leftMargin: 16 + (row.icon !== "" ? 32 : leadingBox.width > 0 ? leadingBox.width + 12 : 0)
        anchors.right: trailing.left
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2
        Text {
            objectName: "settingsRowTitle"
            width: parent.width
            text: row.title
            color: AppTheme.colors.onSurface
            font.family: AppTheme.fontFamily
            font.pixelSize: 14
            elide: Text.ElideRight
            textFormat: Text.PlainText
        }
        Text {
            objectName: "settingsRowSubtitle"
            visible: text !== ""
            width: parent.width
            text: row.subtitle
            color: row.subtitleColor
            font.family: AppTheme.fontFamily
            font.pixelSize: 12
            maximumLineCount: 1
            elide: Text.ElideRight
            textFormat: Text.PlainText
        }
    }
    Item {
        id: trailing
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        width: childrenRect.width
        height: childrenRect.height
        Basic.Switch {
            objectName: "settingsRowSwitch"
            visible: row.hasSwitch
            checked: row.checked
            onToggled: row.toggled(checked)
        }
        Rectangle {
            visible: row.chip !== ""
            width: chipText.implicitWidth + 16
            height: 22
            radius: 11
            color: AppTheme.colors.primaryContainer
            Text {
                id: chipText
                anchors.centerIn: parent
                text: row.chip
                color: AppTheme.colors.onPrimaryContainer
                font.family: AppTheme.fontFamily
                font.pixelSize: 11
                font.weight: Font.DemiBold
            }
        }
        Text {
            visible: row.arrow
            text: "›"
            color: AppTheme.colors.onSurfaceVariant
            font.pixelSize: 20
        }
    }
    Rectangle {
        visible: !row.last
        anchors.bottom: parent.bottom
        x: 16
        width: parent.width - 32
        height: 1
        color: AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.5)
    }
}
