pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Window
import Ravovod

// The frameless window of an ordinary workspace. The bootstrap sets `stage`: the start-up
// placeholder first, then the window's shell, or the failure screen with its retry.
Window {
    id: window
    objectName: "mainWindow"

    property string stage: "placeholder"
    property string failureText: ""
    // Set by the bootstrap once the start-up placeholder has been drawn.
    property bool placeholderDrawn: false
    property int failureSerial: 0
    signal retryRequested()

    flags: Qt.Window | Qt.FramelessWindowHint
    width: 1280
    height: 800
    // The bootstrap sets the minimum the home layouts need (home_rules::kWindowMinimumWidth).
    minimumWidth: 872
    minimumHeight: 600
    visible: false
    title: WindowContext.root ? WindowContext.root.appTitle : qsTr("Ravovod - 客服工作台")
    // The start-up pages (placeholder, failure) are a fixed light page in every theme.
    color: stage === "root" ? AppTheme.colors.background : "#F8F8FC"

    // Each stage's page is loaded by its address, not named as a type here: a type named in
    // this file is compiled with everything it uses (the shell brings the controls and their
    // style, every overlay and dialog) before the window's first frame. Only the placeholder
    // is needed for that frame; the shell and the failure page load when their stage comes.
    Loader {
        id: content
        objectName: "stageLoader"
        anchors.fill: parent
        source: window.stage === "root" ? "AppShell.qml"
              : window.stage === "failure" ? "StartupFailure.qml"
              : window.stage === "player" ? ""
              : "StartupPlaceholder.qml"
        onLoaded: {
            if (window.stage === "failure") {
                item.errorText = Qt.binding(function() { return window.failureText; });
                item.serial = Qt.binding(function() { return window.failureSerial; });
            } else if (window.stage !== "root") {
                item.drawn = Qt.binding(function() { return window.placeholderDrawn; });
            }
        }
    }
    Connections {
        target: window.stage === "failure" ? content.item : null
        ignoreUnknownSignals: true
        function onRetry() { window.retryRequested(); }
    }

    // The player window's page (features/player), by its address like the stages above.
    Loader {
        objectName: "playerLoader"
        anchors.fill: parent
        active: window.stage === "player"
        source: active ? "qrc:/qt/qml/Ravovod/features/player/FloatingVideoPlayer.qml" : ""
    }

    // Resizing a frameless window: 8 px grips along the edges and corners start the system's
    // resize for that edge (window_placement::resizeEdgesAt holds the same map); a
    // maximised window has none. Dragging the title bar moves it (startSystemMove).
    Repeater {
        model: window.visibility === Window.Maximized || window.visibility === Window.FullScreen ? [] : [
            { edges: Qt.LeftEdge, cursor: Qt.SizeHorCursor },
            { edges: Qt.RightEdge, cursor: Qt.SizeHorCursor },
            { edges: Qt.TopEdge, cursor: Qt.SizeVerCursor },
            { edges: Qt.BottomEdge, cursor: Qt.SizeVerCursor },
            { edges: Qt.LeftEdge | Qt.TopEdge, cursor: Qt.SizeFDiagCursor },
            { edges: Qt.RightEdge | Qt.BottomEdge, cursor: Qt.SizeFDiagCursor },
            { edges: Qt.RightEdge | Qt.TopEdge, cursor: Qt.SizeBDiagCursor },
            { edges: Qt.LeftEdge | Qt.BottomEdge, cursor: Qt.SizeBDiagCursor }
        ]
        delegate: MouseArea {
            required property var modelData
            readonly property int grip: 8
            readonly property bool onLeft: modelData.edges & Qt.LeftEdge
            readonly property bool onRight: modelData.edges & Qt.RightEdge
            readonly property bool onTop: modelData.edges & Qt.TopEdge
            readonly property bool onBottom: modelData.edges & Qt.BottomEdge
            x: onRight ? window.width - grip * (onTop || onBottom ? 2 : 1) : 0
            y: onBottom ? window.height - grip * (onLeft || onRight ? 2 : 1) : 0
            width: (onLeft || onRight) ? grip * ((onTop || onBottom) ? 2 : 1) : window.width
            height: (onTop || onBottom) ? grip * ((onLeft || onRight) ? 2 : 1) : window.height
            cursorShape: modelData.cursor
            acceptedButtons: Qt.LeftButton
            onPressed: window.startSystemResize(modelData.edges)
        }
    }
}
