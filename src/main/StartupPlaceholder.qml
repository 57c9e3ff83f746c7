import QtQuick
import Ravovod

// Shown at once while the window starts: a quiet page with a spinner and the product name.
Rectangle {
    id: placeholder
    objectName: "startupPlaceholder"
    color: "#F8F8FC"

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
