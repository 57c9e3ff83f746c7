import QtQuick
import Ravovod

// A small chip of the account-card preview.
Rectangle {
    property alias text: label.text
    width: label.implicitWidth + 14
    height: 22
    radius: 11
    color: AppTheme.withAlpha(AppTheme.colors.primary, 0.1)
    Text {
        id: label
        anchors.centerIn: parent
        color: AppTheme.colors.primary
        font.pixelSize: 11
    }
}
