import QtQuick
import Ravovod

// Shown at once while the window starts: a quiet page with a spinner and the product name.
// The first frame is still (it should cost what a bare window's does); the spinner only
// turns once the start takes long enough for anyone to notice.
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

    WindowTitleBar {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        showBrand: false
        showBackground: false
        controlColor: "#49454F"
    }

    Column {
        anchors.centerIn: parent
        spacing: 18

        Spinner {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 34
            height: 34
            strokeWidth: 3
            running: placeholder.spinning
            color: "#FF0050"
        }
        Text {
            objectName: "placeholderTitle"
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Ravovod"
            color: "#1C1B1F"
            font.family: AppTheme.fontFamily
            font.pixelSize: 18
            font.weight: Font.DemiBold
        }
    }
}
