import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Templates as T
import Ravovod

// The delete confirmation of the workstation notice panel: a small card above or below the
// pressed delete button with an arrow pointing at it, over a transparent barrier. Confirm
// answers yes; Cancel, a tap on the barrier and Escape answer no.
Basic.Popup {
    id: popover
    objectName: "workstationDeletePopover"

    // Set by open: the notice, and the card's place worked out by the panel's state.
    property string noticeId: ""
    property var placement: ({ x: 0, y: 0, width: 228, height: 132, arrowX: 0, arrowY: 0, above: false })
    signal answered(string noticeId, bool confirmed)

    property bool _answered: false

    // An outlined or (filled) error-coloured button of at least 72 x 40 px.
    component PopoverButton: Rectangle {
        id: button
        property string label: ""
        property bool filled: false
        signal activated()
        width: Math.max(72, buttonText.implicitWidth + 24)
        height: 40
        radius: 20
        color: button.filled ? (buttonHover.hovered ? Qt.darker(AppTheme.colors.error, 1.08) : AppTheme.colors.error)
                             : (buttonHover.hovered ? AppTheme.withAlpha(AppTheme.colors.onSurface, 0.06) : "transparent")
        border.width: button.filled ? 0 : 1
        border.color: AppTheme.colors.outline
        Accessible.role: Accessible.Button
        Accessible.name: button.label
        Text {
            id: buttonText
            anchors.centerIn: parent
            text: button.label
            textFormat: Text.PlainText
            color: button.filled ? AppTheme.colors.onError : AppTheme.colors.onSurface
            font.family: AppTheme.fontFamily
            font.pixelSize: 13
            font.weight: Font.DemiBold
        }
        HoverHandler { id: buttonHover; cursorShape: Qt.PointingHandCursor }
        TapHandler { onTapped: button.activated() }
    }
    function ask(id, place) {
        noticeId = id;
        placement = place;
        _answered = false;
        open();
    }
    function answer(confirmed) {
        if (_answered)
            return;
        _answered = true;
        const id = noticeId;
        close();
        answered(id, confirmed);
    }

    parent: T.Overlay.overlay
    modal: true
    focus: true
    dim: false
    padding: 0
    x: placement.x
    y: placement.y
    width: placement.width
    height: placement.height
    closePolicy: Basic.Popup.CloseOnEscape | Basic.Popup.CloseOnPressOutside
    onClosed: answer(false)

    T.Overlay.modal: Rectangle {
        objectName: "deleteConfirmBarrier"
        color: "transparent"
        Accessible.role: Accessible.Button
        Accessible.name: qsTr("关闭删除确认")
    }

    enter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 160; easing.type: Easing.OutCubic }
        NumberAnimation { property: "scale"; from: 0.96; to: 1; duration: 160; easing.type: Easing.OutCubic }
    }
    exit: Transition {
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 160; easing.type: Easing.InCubic }
        NumberAnimation { property: "scale"; from: 1; to: 0.96; duration: 160; easing.type: Easing.InCubic }
    }

    background: Item {
        SoftShadow { anchors.fill: parent; radius: 22; strength: 0.2; blur: 28; offsetY: 10 }
        Rectangle {
            objectName: "deletePopoverArrow"
            width: 12
            height: 12
            rotation: 45
            x: popover.placement.arrowX - popover.placement.x - 6
            y: popover.placement.arrowY - popover.placement.y
            color: AppTheme.colors.surfaceContainerHigh
        }
        Rectangle {
            anchors.fill: parent
            radius: 22
            color: AppTheme.colors.surfaceContainerHigh
            border.width: 1
            border.color: AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.5)
        }
    }

    contentItem: Column {
        topPadding: 16
        spacing: 10
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 8
            Rectangle {
                width: 18
                height: 18
                radius: 9
                color: AppTheme.colors.errorContainer
                anchors.verticalCenter: parent.verticalCenter
                Text {
                    anchors.centerIn: parent
                    text: "!"
                    textFormat: Text.PlainText
                    color: AppTheme.colors.error
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 12
                    font.weight: Font.Black
                }
            }
            Text {
                text: qsTr("确认删除")
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                color: AppTheme.colors.onSurface
                font.family: AppTheme.fontFamily
                font.pixelSize: 14
                font.weight: Font.Bold
                anchors.verticalCenter: parent.verticalCenter
            }
        }
        Text {
            width: parent.width - 32
            anchors.horizontalCenter: parent.horizontalCenter
            horizontalAlignment: Text.AlignHCenter
            text: qsTr("删除后无法恢复")
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            color: AppTheme.colors.onSurfaceVariant
            font.family: AppTheme.fontFamily
            font.pixelSize: 12
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 10
            PopoverButton {
                objectName: "deleteCancel"
                label: qsTr("取消")
                onActivated: popover.answer(false)
            }
            PopoverButton {
                objectName: "deleteConfirm"
                label: qsTr("确认")
                filled: true
                onActivated: popover.answer(true)
            }
        }
    }
}
