import QtQuick
import Ravovod

// The start-up placeholder's window buttons: the title bar, loaded by the placeholder after
// its first frame (StartupPlaceholder.qml), which sets its properties.
WindowTitleBar {}
