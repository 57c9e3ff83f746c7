import QtQuick
import Ravovod

// The profile dialog as the operator's menu opens it: over the whole layer it is made in.
// Loaded by its address when the menu first opens (see UserInfoWidget).
ProfileDialog {
    anchors.fill: parent
}
