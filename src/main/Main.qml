import QtQuick
import QtQuick.Window
import Ravovod

// The window shell. The bootstrap replaces its content with the splash, sign-in and home
// screens; until then it shows the start-up placeholder.
Window {
    id: window
    objectName: "mainWindow"
    width: 1280
    height: 800
    minimumWidth: 960
    minimumHeight: 640
    visible: false
    title: "Ravovod - 客服工作台"
    color: "#F5F7FB"

    StartupPlaceholder {
        anchors.fill: parent
    }
}
