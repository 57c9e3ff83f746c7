pragma ComponentBehavior: Bound
import QtQuick
import Ravovod

// The window's dialog layer: every dialog DialogHelper (and AppDialog) holds, newest on
// top, each over a mask of black at 50 %; above them the loading layer.
Item {
    id: overlay
    objectName: "dialogOverlay"

    Repeater {
        model: DialogHelper.dialogs
        delegate: FocusScope {
            id: entry
            required property var modelData
            anchors.fill: overlay

            // The newest dialog takes the keyboard: Enter confirms and Esc cancels (a card of
            // its own keeps Enter for its fields, and closes on Esc when a click beside it may
            // close it); no key reaches what lies behind, such as the composer's draft. When
            // the last dialog closes, the keyboard goes back where it was.
            readonly property bool ownCard: modelData.type === "panel"
            property Item _before: null
            Component.onCompleted: {
                _before = Window.activeFocusItem;
                forceActiveFocus();
            }
            Component.onDestruction: if (_before && DialogHelper.dialogs.length === 0) _before.forceActiveFocus()
            Keys.onPressed: (event) => {
                if (event.key === Qt.Key_Escape) {
                    if (!entry.ownCard) DialogHelper.answer(entry.modelData.id, "cancel");
                    else if (entry.modelData.closeOnMask) DialogHelper.answer(entry.modelData.id, "dismiss");
                } else if ((event.key === Qt.Key_Return || event.key === Qt.Key_Enter) && !entry.ownCard) {
                    DialogHelper.answer(entry.modelData.id, "confirm");
                }
                event.accepted = true;
            }

            Rectangle {
                objectName: "dialogMask"
                anchors.fill: parent
                color: "black"
                opacity: 0
                Component.onCompleted: opacity = 0.5
                Behavior on opacity { NumberAnimation { duration: 160 } }
                MouseArea {
                    anchors.fill: parent
                    // A click beside the app confirmation (or a card that allows it) closes it
                    // without an answer; the helper's own dialogs only close through their buttons.
                    onClicked: if (entry.modelData.type === "appConfirm" || entry.modelData.closeOnMask)
                                   DialogHelper.answer(entry.modelData.id, "dismiss")
                }
            }
            // A card of its own is loaded from its file and gets the entry (its id and `panel`)
            // as `dialog`; the helper's and the app's confirmations are made here.
            Loader {
                id: panelLoader
                anchors.centerIn: parent
                scale: 0.96
                opacity: 0
                Component.onCompleted: {
                    if (entry.modelData.type !== "panel")
                        return;
                    panelLoader.setSource(entry.modelData.source, { dialog: entry.modelData })
                    scale = 1
                    opacity = 1
                }
                Behavior on scale { NumberAnimation { duration: 180; easing.type: Easing.OutCubic } }
                Behavior on opacity { NumberAnimation { duration: 160 } }
            }
            // The helper's and the app's confirmations: files loaded by their address when a
            // dialog first shows (a window rarely shows one), given the entry as `dialog`.
            Loader {
                id: cardLoader
                anchors.centerIn: parent
                scale: 0.96
                opacity: 0
                Component.onCompleted: {
                    if (entry.modelData.type === "panel")
                        return;
                    cardLoader.setSource(entry.modelData.type === "appConfirm" ? "AppConfirmDialogCard.qml" : "ConfirmDialogCard.qml",
                                         { dialog: entry.modelData })
                    scale = 1
                    opacity = 1
                }
                Behavior on scale { NumberAnimation { duration: 180; easing.type: Easing.OutCubic } }
                Behavior on opacity { NumberAnimation { duration: 160 } }
            }
            Connections {
                target: cardLoader.item
                ignoreUnknownSignals: true
                function onAnswered(choice: string) { DialogHelper.answer(entry.modelData.id, choice); }
            }
        }
    }

    Item {
        objectName: "loadingDialog"
        anchors.fill: parent
        visible: DialogHelper.loadingVisible

        Rectangle {
            anchors.fill: parent
            color: "black"
            opacity: 0.5
            MouseArea { anchors.fill: parent }
        }
        Item {
            anchors.centerIn: parent
            width: Math.max(160, loadingColumn.implicitWidth + 48)
            height: loadingColumn.implicitHeight + 48
            SoftShadow {
                anchors.fill: parent
                radius: 16
                strength: 0.2
            }
            Rectangle {
                anchors.fill: parent
                radius: 16
                color: AppTheme.colors.surface
            }
            Column {
                id: loadingColumn
                anchors.centerIn: parent
                spacing: 16
                Spinner {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 40
                    height: 40
                    strokeWidth: 4
                    color: AppTheme.colors.primary
                    running: DialogHelper.loadingVisible
                }
                Text {
                    objectName: "loadingDialogMessage"
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: Math.min(implicitWidth, 280)
                    horizontalAlignment: Text.AlignHCenter
                    text: DialogHelper.loadingMessage
                    color: AppTheme.colors.onSurface
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 14
                    font.weight: Font.Medium
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                }
            }
        }
    }
}
