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

    property bool spinning: false
    Timer {
        interval: 400
        running: true
        onTriggered: placeholder.spinning = true
    }
    onSpinningChanged: if (spinning) spinner.setSource("../core/widgets/Spinner.qml", { color: "#FF0050" })

    // The bootstrap marks the window once the placeholder's first frame is out. The buttons
    // and the spinner are loaded by address, not named here: a type named in this file would
    // be read and compiled (with the shapes module its icons draw with) before that frame.
    readonly property bool drawn: Window.window ? Window.window.placeholderDrawn === true : false
    onDrawnChanged: loadButtons()
    Component.onCompleted: loadButtons()
    function loadButtons() {
        if (drawn && buttons.status === Loader.Null)
            buttons.setSource("../widgets/title_bar/WindowTitleBar.qml",
                              { showBrand: false, showBackground: false, controlColor: "#49454F" });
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
            anchors.horizontalCenter: parent.horizontalCenter
            width: 34
            height: 34
            id: spinner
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
