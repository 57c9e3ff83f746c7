pragma ComponentBehavior: Bound

import QtQuick
import Ravovod

// The two-choice control of the notice panels (scope, read state, sections): at least
// 340 px wide a segmented button; narrower a row of equal tonal buttons in which the
// chosen one is inactive. `choices` is a list of {value, label, icon}; `chosen` receives
// the value of a newly chosen segment.
Item {
    id: control

    property var choices: []
    property var selected
    signal chosen(var value)

    readonly property bool segmented: width >= 340
    // The choices are made only while the control is shown (the panels keep their filters
    // hidden until asked for), and only in the form its width asks for.
    readonly property var _shownChoices: visible ? choices : []
    implicitHeight: segmented ? 36 : 34

    Rectangle {
        visible: control.segmented
        anchors.fill: parent
        radius: height / 2
        color: "transparent"
        border.width: 1
        border.color: AppTheme.colors.outline
        clip: true
        Row {
            anchors.fill: parent
            Repeater {
                model: control.segmented ? control._shownChoices : []
                Rectangle {
                    id: segment
                    required property var modelData
                    required property int index
                    readonly property bool on: modelData.value === control.selected
                    objectName: "choiceSegment_" + modelData.value
                    width: control.width / control.choices.length
                    height: parent.height
                    color: segment.on ? AppTheme.colors.secondaryContainer : "transparent"
                    Rectangle {
                        visible: segment.index > 0
                        width: 1
                        height: parent.height
                        color: AppTheme.colors.outline
                    }
                    Row {
                        anchors.centerIn: parent
                        spacing: 6
                        NoticeGlyph {
                            name: segment.modelData.icon; size: 18
                            color: segment.on ? AppTheme.colors.onSecondaryContainer : AppTheme.colors.onSurface
                            anchors.verticalCenter: parent.verticalCenter
                        }
                        Text {
                            text: segment.modelData.label
                            textFormat: Text.PlainText
                            color: segment.on ? AppTheme.colors.onSecondaryContainer : AppTheme.colors.onSurface
                            font.family: AppTheme.fontFamily
                            font.pixelSize: 12
                            font.weight: Font.DemiBold
                            anchors.verticalCenter: parent.verticalCenter
                        }
                    }
                    TapHandler { onTapped: if (!segment.on) control.chosen(segment.modelData.value) }
                }
            }
        }
    }

    Row {
        visible: !control.segmented
        anchors.fill: parent
        spacing: 8
        Repeater {
            model: control.segmented ? [] : control._shownChoices
            NoticeButton {
                required property var modelData
                readonly property bool on: modelData.value === control.selected
                objectName: "choiceButton_" + modelData.value
                width: (control.width - 8 * (control.choices.length - 1)) / control.choices.length
                height: 34
                icon: modelData.icon
                iconSize: 16
                label: modelData.label
                fontSize: 12
                look: "tonal"
                tone: on ? AppTheme.colors.onSecondaryContainer : AppTheme.colors.onSurfaceVariant
                color: on ? AppTheme.colors.secondaryContainer : AppTheme.withAlpha(AppTheme.colors.onSurfaceVariant, 0.08)
                enabled: !on
                opacity: 1
                onClicked: control.chosen(modelData.value)
            }
        }
    }
}
