pragma ComponentBehavior: Bound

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
    readonly property alias stage: stageState

    PlayerStageState {
        id: stageState
        payload: root.payload
        onFocusStageRequested: focusLater.restart()
    }
    // The focus moves after the next frame, once the column or the stage is laid out.
    Timer {
        id: focusLater
        interval: 0
        onTriggered: root.forceActiveFocus()
    }
    Component.onCompleted: {
        stageState.start();
        focusLater.restart();
    }

    Keys.onPressed: event => { event.accepted = stageState.handleKey(event.key, event.isAutoRepeat); }

    Rectangle {
        anchors.fill: parent
        color: AppTheme.colors.surface
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        PlayerTitleBar {
            Layout.fillWidth: true
            visible: !stageState.fullScreen
            stage: stageState
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 0
            PlayerStageView {
                Layout.fillWidth: true
                Layout.fillHeight: true
                stage: stageState
            }
            // The comment column, made while it is open (a Loader cannot make a bound
            // component in this Qt).
            Repeater {
                model: stageState.commentsOpen ? 1 : 0
                delegate: PlayerCommentPane {
                    Layout.preferredWidth: 360
                    Layout.fillHeight: true
                    stage: stageState
                }
            }
        }
    }
}
