pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Window
import Ravovod

// The frameless window's own title area: drag to move (double-click to maximise or
// restore), the window's title and the minimise, maximise and close buttons.
Item {
    id: bar

    property string title: ""
    property bool showBrand: true
    property bool showBackground: true
    // The window buttons' icon colour (the start-up pages are light in every theme).
    property color controlColor: AppTheme.colors.onSurfaceVariant
    // Extra controls placed before the window buttons (e.g. a screen's own actions).
    default property alias trailing: trailingRow.data
    readonly property var hostWindow: Window.window
    readonly property bool maximized: !!hostWindow && hostWindow.visibility === Window.Maximized

    objectName: "windowTitleBar"
    implicitHeight: 40

    GradientBox {
        anchors.fill: parent
        visible: bar.showBackground
        gradient: AppTheme.workstation.barGradient
    }
    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        visible: bar.showBackground
        color: AppTheme.withAlpha(AppTheme.workstation.borderColor, 0.6)
    }

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton
        onPressed: if (bar.hostWindow) bar.hostWindow.startSystemMove()
        onDoubleClicked: bar.toggleMaximized()
    }

    // The brand and title, made only where shown: the start-up pages go without them, and
    // the logo picture would load the image decoders before the window's first frame.
    BoundLoader {
        anchors.left: parent.left
        anchors.leftMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        active: bar.showBrand
        sourceComponent: Row {
            spacing: 10

            BrandLogo {
                objectName: "titleBarLogo"
                size: 32
                borderRadius: 8
                clip: true
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                objectName: "windowTitleText"
                anchors.verticalCenter: parent.verticalCenter
                text: bar.title
                color: AppTheme.colors.onSurface
                font.family: AppTheme.fontFamily
                font.pixelSize: 13
                font.weight: Font.DemiBold
                textFormat: Text.PlainText
                elide: Text.ElideRight
            }
        }
    }

    Row {
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom

        Row {
            id: trailingRow
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4
        }
        WindowControlButton {
            objectName: "minimizeButton"
            iconColor: bar.controlColor
            iconName: "minimize"
            height: bar.height
            onClicked: if (bar.hostWindow) bar.hostWindow.showMinimized()
        }
        WindowControlButton {
            objectName: "maximizeButton"
            iconColor: bar.controlColor
            iconName: bar.maximized ? "restore" : "maximize"
            height: bar.height
            onClicked: bar.toggleMaximized()
        }
        WindowControlButton {
            objectName: "closeButton"
            iconColor: bar.controlColor
            iconName: "close"
            danger: true
            height: bar.height
            onClicked: bar.requestClose()
        }
    }

    // Closes by the operator's close action (with its confirmation). Before the window has
    // its root (start-up placeholder, start-up failure) there is nothing to confirm with:
    // the window simply closes.
    function requestClose() {
        if (!hostWindow) return;
        const root = WindowContext.root;
        if (!root) {
            hostWindow.close();
            return;
        }
        const settings = root.settingsProvider;
        WindowService.requestClose(hostWindow, settings ? settings.closeAction : "minimize");
    }

    function toggleMaximized() {
        if (!hostWindow) return;
        if (maximized) hostWindow.showNormal();
        else hostWindow.showMaximized();
    }
}
