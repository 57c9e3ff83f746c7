import QtQuick
import QtQuick.Window
import Ravovod

// Shown at once while the window starts: a quiet page with the product name. Its first frame
// costs what a bare window's does: the name is drawn in the desktop's own sans (it is Latin,
// so the theme's 20 MB CJK family need not be opened for it), the window buttons come right
// after that frame, and the spinner only once the start takes long enough for anyone to
// notice.
Rectangle {
    id: placeholder
    objectName: "startupPlaceholder"
    color: "#F8F8FC"

    // The buttons and the spinner are loaded by address from the small files beside this one,
    // not named here: a type named in this file would be read and compiled (with the shapes
    // module its icons draw with) before the first frame. The bootstrap marks the window once
    // that frame is out; the window hands that mark on here.
    property bool drawn: false
    onDrawnChanged: if (drawn) buttons.setSource("StartupWindowButtons.qml",
                                                 { showBrand: false, showBackground: false, controlColor: "#49454F" })
    Timer {
        interval: 400
        running: true
        onTriggered: spinner.setSource("StartupSpinner.qml", { color: "#FF0050" })
    }

    Loader {
        id: buttons
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        asynchronous: true
    }

    Column {
        anchors.centerIn: parent
        spacing: 18

        Loader {
            id: spinner
            anchors.horizontalCenter: parent.horizontalCenter
            width: 34
            height: 34
            asynchronous: true
        }
        Text {
            objectName: "placeholderTitle"
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Ravovod"
            color: "#1C1B1F"
            font.pixelSize: 18
            font.weight: Font.DemiBold
        }
    }
}
