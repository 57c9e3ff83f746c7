import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Controls as Controls
import Ravovod

// Picks a day, then an hour and a minute, and yields that local moment (seconds zero).
// Days run from 1 January 2020 to 1 January 2100; a start outside them starts at the nearer
// end. Closing it on either step yields nothing.
Basic.Popup {
    id: picker
    objectName: "contactCardDateTimePicker"
    signal accepted(var moment)

    property date start: new Date()
    property int year: 2026
    property int month: 0
    property int day: 1
    property bool choosingTime: false
    readonly property date first: new Date(2020, 0, 1)
    readonly property date last: new Date(2100, 0, 1)

    function openAt(moment) {
        let m = new Date(moment);
        if (isNaN(m)) m = new Date();
        if (m < first) m = new Date(first);
        if (m > last) m = new Date(last);
        start = m;
        year = m.getFullYear();
        month = m.getMonth();
        day = m.getDate();
        hours.value = m.getHours();
        minutes.value = m.getMinutes();
        choosingTime = false;
        open();
    }
    function _shiftMonth(delta) {
        let y = year, mo = month + delta;
        if (mo < 0) { mo = 11; y -= 1; }
        if (mo > 11) { mo = 0; y += 1; }
        if (y < 2020 || y > 2100 || (y === 2100 && mo > 0)) return;
        year = y;
        month = mo;
    }

    modal: true
    width: 280
    padding: 12
    onOpenedChanged: OverlayTracker.setOpen(picker, opened)
    background: Rectangle {
        radius: 14
        color: AppTheme.colors.surface
        border.width: 1
        border.color: AppTheme.colors.outlineVariant
    }

    contentItem: Column { // qmllint disable deferred-property-id
        spacing: 8
        Row {
            visible: !picker.choosingTime
            width: parent.width
            Text {
                objectName: "contactCardPickerPrevMonth"
                width: 28
                text: "‹"
                font.pixelSize: 18
                color: AppTheme.colors.onSurface
                MouseArea { anchors.fill: parent; onClicked: picker._shiftMonth(-1) }
            }
            Text {
                objectName: "contactCardPickerMonth"
                width: parent.width - 56
                horizontalAlignment: Text.AlignHCenter
                text: picker.year + "-" + String(picker.month + 1).padStart(2, "0")
                color: AppTheme.colors.onSurface
                font.family: AppTheme.fontFamily
                font.pixelSize: 14
                font.weight: Font.DemiBold
            }
            Text {
                objectName: "contactCardPickerNextMonth"
                width: 28
                horizontalAlignment: Text.AlignRight
                text: "›"
                font.pixelSize: 18
                color: AppTheme.colors.onSurface
                MouseArea { anchors.fill: parent; onClicked: picker._shiftMonth(1) }
            }
        }
        Controls.MonthGrid {
            id: grid
            objectName: "contactCardPickerDays"
            visible: !picker.choosingTime
            width: parent.width
            month: picker.month
            year: picker.year
            font.family: AppTheme.fontFamily
            delegate: Text {
                required property var model
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                opacity: model.month === picker.month ? 1 : 0.35
                text: model.day
                color: model.month === picker.month && model.day === picker.day ? AppTheme.colors.primary
                                                                               : AppTheme.colors.onSurface
                font.weight: model.month === picker.month && model.day === picker.day ? Font.Bold : Font.Normal
                font.pixelSize: 13
            }
            onClicked: (date) => {
                if (date < picker.first || date > picker.last) return;
                picker.year = date.getFullYear();
                picker.month = date.getMonth();
                picker.day = date.getDate();
                picker.choosingTime = true;
            }
        }
        Row {
            visible: picker.choosingTime
            spacing: 8
            anchors.horizontalCenter: parent.horizontalCenter
            Basic.SpinBox { id: hours; objectName: "contactCardPickerHour"; from: 0; to: 23; editable: true }
            Text { anchors.verticalCenter: parent.verticalCenter; text: ":"; color: AppTheme.colors.onSurface }
            Basic.SpinBox { id: minutes; objectName: "contactCardPickerMinute"; from: 0; to: 59; editable: true }
        }
        Row {
            anchors.right: parent.right
            spacing: 8
            Text {
                objectName: "contactCardPickerCancel"
                text: qsTr("取消")
                color: AppTheme.colors.onSurfaceVariant
                font.family: AppTheme.fontFamily
                font.pixelSize: 13
                MouseArea { anchors.fill: parent; anchors.margins: -6; onClicked: picker.close() }
            }
            Text {
                objectName: "contactCardPickerConfirm"
                visible: picker.choosingTime
                text: qsTr("确定")
                color: AppTheme.colors.primary
                font.family: AppTheme.fontFamily
                font.pixelSize: 13
                font.weight: Font.DemiBold
                MouseArea {
                    anchors.fill: parent
                    anchors.margins: -6
                    onClicked: {
                        const moment = new Date(picker.year, picker.month, picker.day, hours.value, minutes.value, 0);
                        picker.close();
                        picker.accepted(moment);
                    }
                }
            }
        }
    }
}
