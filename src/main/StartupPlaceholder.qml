import QtQuick
import Ravovod

// Shown at once while the window starts: the brand mark on a quiet background.
Rectangle {
    id: placeholder
    objectName: "startupPlaceholder"
    color: "#F5F7FB"

    Column {
        anchors.centerIn: parent
        spacing: 16

        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 72
            height: 72
            radius: 20
            gradient: Gradient {
                GradientStop { position: 0.0; color: "#4F7CFF" }
                GradientStop { position: 1.0; color: "#7B5CFF" }
            }
            Text {
                anchors.centerIn: parent
                text: "R"
                color: "white"
                font.pixelSize: 36
                font.bold: true
            }
        }
        Text {
            objectName: "placeholderTitle"
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Ravovod"
            color: "#1F2937"
            font.pixelSize: 22
            font.weight: Font.DemiBold
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: WindowContext.role === "primary" ? "正在启动…" : "Starting…"
            color: "#6B7280"
            font.pixelSize: 14
        }
    }
}
