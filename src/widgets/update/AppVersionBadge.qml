import QtQuick
import Ravovod

// The running version beside the product title: "v" and the version, "--" until known.
Rectangle {
    id: badge
    objectName: "appVersionBadge"

    property color background: AppTheme.colors.primaryContainer
    property color textColor: AppTheme.colors.onPrimaryContainer
    readonly property UpdateProvider provider: WindowContext.root ? WindowContext.root.updateProvider : null
    readonly property string label: {
        const v = provider ? String(provider.currentVersion).trim() : "";
        return v === "" || v === "--" ? "--" : "v" + v;
    }

    implicitWidth: text.implicitWidth + 16
    implicitHeight: text.implicitHeight + 6
    radius: 6
    color: background
    Text {
        id: text
        objectName: "appVersionBadgeText"
        anchors.centerIn: parent
        text: badge.label
        color: badge.textColor
        font.family: AppTheme.fontFamily
        font.pixelSize: 10
        font.weight: Font.DemiBold
        textFormat: Text.PlainText
    }
}
