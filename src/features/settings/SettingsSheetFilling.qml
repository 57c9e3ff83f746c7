import QtQuick
import Ravovod

// The system settings sheet over the whole home screen (made with the home screen as its
// parent); loaded by its address when first due (see HomeShell's view types).
SettingsBottomSheet {
    anchors.fill: parent
}
