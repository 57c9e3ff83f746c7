import QtQuick
import Ravovod

// A date-time field: a button showing the moment (local time) or "Pick time", and a clear
// control while a value is set. Picking opens a day picker (1 January 2020 to 1 January
// 2100) and then the hour and minute; dismissing changes nothing.
Column {
    id: field

    property string label: ""
    property string help: ""
    property var value: undefined  // a Date, or undefined
    property string valueText: ""
    property bool editable: true
    signal picked(var moment)
    signal cleared()

    readonly property bool hasValue: value !== undefined && value !== null && !isNaN(value)
    spacing: 4

    ContactCardFieldHeader { width: parent.width; label: field.label; help: field.help }
    Row {
        width: parent.width
        spacing: 6
        Rectangle {
            id: pickButton
            objectName: "contactCardPickTime"
            width: parent.width - (clear.visible ? clear.width + 6 : 0)
            height: 36
            radius: 12
            color: AppTheme.colors.secondaryContainer
            opacity: field.editable ? 1 : 0.6
            Row {
                anchors.left: parent.left
                anchors.leftMargin: 10
                anchors.verticalCenter: parent.verticalCenter
                spacing: 6
                ContactCardGlyph {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "clock"
                    size: 15
                    color: AppTheme.colors.onSecondaryContainer
                }
                Text {
                    objectName: "contactCardPickTimeText"
                    width: pickButton.width - 40
                    anchors.verticalCenter: parent.verticalCenter
                    text: field.hasValue ? field.valueText : qsTr("选择时间")
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: AppTheme.colors.onSecondaryContainer
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 13
                }
            }
            MouseArea {
                anchors.fill: parent
                enabled: field.editable
                cursorShape: Qt.PointingHandCursor
                onClicked: picker.openAt(field.hasValue ? field.value : new Date())
            }
        }
        Rectangle {
            id: clear
            objectName: "contactCardClearTime"
            readonly property bool plain: field.width >= 250
            visible: field.editable && field.hasValue
            width: 36
            height: 36
            radius: 10
            color: plain ? "transparent" : AppTheme.colors.secondaryContainer
            ContactCardGlyph {
                anchors.centerIn: parent
                name: "close"
                size: 16
                color: AppTheme.colors.onSurfaceVariant
            }
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: field.cleared()
            }
            HoverTip { text: qsTr("清空%1").arg(field.label); delayMs: 400 }
        }
    }
    ContactCardDateTimePicker {
        id: picker
        onAccepted: (moment) => field.picked(moment)
    }
}
