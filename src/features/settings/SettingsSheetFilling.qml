import QtQuick
import Ravovod

// The system settings sheet over the whole of the item it is made in (the home screen, or the
// layer the operator's menu opens it in). Loaded by its address when first due (see
// HomeShell's view types and UserInfoWidget).
SettingsBottomSheet {
    anchors.fill: parent
}
