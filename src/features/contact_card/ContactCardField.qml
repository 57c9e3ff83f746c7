pragma ComponentBehavior: Bound
import QtQuick
import Ravovod

// One field of the card form, drawn by its kind: text, drop-down, intent chips, chip editor,
// option chips, date-time, switch, or (a type this client does not know) the stored value
// shown read-only and sent back unchanged. Values are read from and written to the window's
// card editor; `card.formRevision` makes every field re-read after a reply is applied.
Item {
    id: field
    objectName: "contactCardField_" + (spec ? spec.key : "")

    required property var spec
    required property ContactCardPanelProvider card
    required property ContactCardPanelState panelState
    property bool editable: false

    readonly property string key: spec ? spec.key : ""
    readonly property bool system: spec ? spec.system : false
    readonly property int revision: card ? card.formRevision : 0

    implicitHeight: loader.item ? (loader.item as Item).implicitHeight : 0

    BoundLoader {
        id: loader
        width: field.width
        sourceComponent: {
            switch (field.spec ? field.spec.kind : "") {
            case "text": return textKind;
            case "dropdown": return dropdownKind;
            case "intent": return intentKind;
            case "chips": return chipsKind;
            case "options": return optionsKind;
            case "datetime": return dateTimeKind;
            case "boolean": return booleanKind;
            case "unknown": return unknownKind;
            default: return null;
            }
        }
    }

    Component {
        id: textKind
        ContactCardTextField {
            label: field.spec.label
            help: field.spec.help
            hint: field.spec.hint
            maxLength: field.spec.maxLength
            lines: field.spec.lines
            digitsOnly: field.spec.digitsOnly
            numeric: field.spec.numeric
            editable: field.editable
            value: field.system ? field.card.text(field.key, field.revision) : field.card.customText(field.key, field.revision)
            onEdited: (text) => field.system ? field.card.setText(field.key, text) : field.card.setCustomText(field.key, text)
        }
    }
    Component {
        id: dropdownKind
        ContactCardDropdown {
            label: field.spec.label
            help: field.spec.help
            options: field.spec.options
            editable: field.editable
            value: field.system ? field.card.text(field.key, field.revision, field.card.dirty)
                                 : field.card.customText(field.key, field.revision, field.card.dirty)
            onChosen: (v) => field.system ? field.card.setText(field.key, v) : field.card.setCustomText(field.key, v)
        }
    }
    Component {
        id: intentKind
        Column {
            id: intentColumn
            spacing: 4
            readonly property string current: field.card.text(field.key, field.revision, field.card.dirty)
            readonly property real chipWidth: field.width >= 220 ? -1 : Math.max((field.width - 4) / 2, 0)
            ContactCardFieldHeader { width: parent.width; label: field.spec.label; help: field.spec.help }
            Flow {
                width: parent.width
                spacing: 4
                Repeater {
                    model: field.spec.options
                    ContactCardChip {
                        required property var modelData
                        objectName: "contactCardIntentChip"
                        text: modelData.label
                        fixedWidth: Math.max(intentColumn.chipWidth, 0)
                        maxWidth: field.width
                        selected: intentColumn.current === modelData.value
                        enabled: field.editable
                        onTapped: field.card.setText(field.key, modelData.value)
                    }
                }
            }
        }
    }
    Component {
        id: chipsKind
        ContactCardChipEditor {
            label: field.spec.label
            help: field.spec.help
            hint: field.spec.hint
            editable: field.editable
            values: field.card.list(field.key, field.revision, field.card.dirty)
            onAppendRequested: (input) => { if (field.card.appendChip(field.key, input)) clearInput(); }
            onRemoved: (value) => field.card.removeChip(field.key, value)
        }
    }
    Component {
        id: optionsKind
        Column {
            id: optionsColumn
            spacing: 4
            readonly property var selectedValues: field.card.customList(field.key, field.revision, field.card.dirty)
            ContactCardFieldHeader { width: parent.width; label: field.spec.label; help: field.spec.help }
            Flow {
                width: parent.width
                spacing: 4
                Repeater {
                    model: field.spec.options
                    ContactCardChip {
                        required property var modelData
                        objectName: "contactCardOptionChip"
                        text: modelData.label
                        maxWidth: field.width
                        selected: optionsColumn.selectedValues.indexOf(modelData.value) >= 0
                        enabled: field.editable
                        onTapped: {
                            const list = optionsColumn.selectedValues.slice();
                            const at = list.indexOf(modelData.value);
                            if (at >= 0) list.splice(at, 1); else list.push(modelData.value);
                            field.card.setCustomList(field.key, list);
                        }
                    }
                }
            }
        }
    }
    Component {
        id: dateTimeKind
        ContactCardDateTimeField {
            readonly property date moment: field.system ? field.card.nextFollowUpAt(field.revision, field.card.dirty)
                                                        : field.card.customMoment(field.key, field.revision, field.card.dirty)
            label: field.spec.label
            help: field.spec.help
            editable: field.editable
            value: isNaN(moment) ? undefined : moment
            valueText: field.panelState.formatDateTime(moment)
            onPicked: (m) => field.system ? field.card.setNextFollowUpAt(m) : field.card.setCustomMoment(field.key, m)
            onCleared: field.system ? field.card.setNextFollowUpAt(new Date(NaN)) : field.card.setCustomMoment(field.key, new Date(NaN))
        }
    }
    Component {
        id: booleanKind
        Column {
            id: flagColumn
            spacing: 4
            readonly property bool on: field.card.customFlag(field.key, field.revision, field.card.dirty)
            ContactCardFieldHeader { width: parent.width; label: field.spec.label; help: field.spec.help }
            Item {
                width: parent.width
                height: 32
                Text {
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter
                    text: flagColumn.on ? qsTr("已开启") : qsTr("未开启")
                    textFormat: Text.PlainText
                    color: AppTheme.colors.onSurface
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 13
                }
                Rectangle {
                    id: track
                    objectName: "contactCardSwitch"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    width: 38
                    height: 22
                    radius: 11
                    opacity: field.editable ? 1 : 0.5
                    color: flagColumn.on ? AppTheme.colors.primary : AppTheme.colors.surfaceContainerHigh
                    border.width: 1
                    border.color: AppTheme.colors.outlineVariant
                    Rectangle {
                        width: 16; height: 16; radius: 8
                        anchors.verticalCenter: parent.verticalCenter
                        x: flagColumn.on ? parent.width - width - 3 : 3
                        color: flagColumn.on ? AppTheme.colors.onPrimary : AppTheme.colors.outline
                    }
                    MouseArea {
                        anchors.fill: parent
                        enabled: field.editable
                        cursorShape: Qt.PointingHandCursor
                        onClicked: field.card.setCustomFlag(field.key, !flagColumn.on)
                    }
                }
            }
        }
    }
    Component {
        id: unknownKind
        // The value goes back as the backend sent it; this client does not edit it.
        ContactCardTextField {
            label: field.spec.label
            help: field.spec.help
            hint: field.spec.hint
            editable: false
            value: field.card.customText(field.key, field.revision)
        }
    }
}
