import QtQuick
import QtQuick.Layouts
import Ravovod

// One stage of the player window (made anew for every payload taken): the focus region
// whose keys drive the player, the title bar outside full screen, the stage picture and,
// when open, the comment column 360 wide beside it.
FocusScope {
    id: root
    objectName: "playerStage"

    required property var payload
    readonly property alias stage: state

    PlayerStageState {
        id: state
        payload: root.payload
        onFocusStageRequested: Qt.callLater(() => root.forceActiveFocus())
    }
    Component.onCompleted: {
        state.start();
        Qt.callLater(() => root.forceActiveFocus());
    }

    Keys.onPressed: event => { event.accepted = state.handleKey(event.key, event.isAutoRepeat); }

    Rectangle {
        anchors.fill: parent
        color: AppTheme.colors.surface
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        PlayerTitleBar {
            Layout.fillWidth: true
            visible: !state.fullScreen
            stage: state
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 0
            PlayerStageView {
                Layout.fillWidth: true
                Layout.fillHeight: true
                stage: state
            }
            Loader {
                objectName: "playerCommentColumn"
                Layout.preferredWidth: 360
                Layout.fillHeight: true
                visible: active
                active: state.commentsOpen
                sourceComponent: PlayerCommentPane { stage: state }
            }
        }
    }
}
