import QtQuick
import Ravovod

// The workstation's mark: a brand-gradient tile holding a speech bubble with the "R".
Item {
    id: mark

    property real size: 104
    property real radius: size * 0.26

    implicitWidth: size
    implicitHeight: size

    GradientBox {
        anchors.fill: parent
        radius: mark.radius
        gradient: AppTheme.workstation.accentGradient
    }
    Rectangle {
        anchors.fill: parent
        radius: mark.radius
        color: "transparent"
        border.width: Math.max(1, mark.size / 60)
        border.color: AppTheme.onBrandAccent(0.22)
    }
    readonly property bool compact: size < 40

    AppIcon {
        visible: !mark.compact
        anchors.centerIn: parent
        anchors.verticalCenterOffset: mark.size * 0.02
        name: "chat"
        size: mark.size * 0.66
        strokeWidth: 1.5
        color: AppTheme.onBrandAccent(0.92)
    }
    Text {
        anchors.centerIn: parent
        anchors.verticalCenterOffset: mark.compact ? 0 : -mark.size * 0.035
        text: "R"
        color: AppTheme.onBrandAccent()
        font.family: AppTheme.fontFamily
        font.pixelSize: mark.size * (mark.compact ? 0.58 : 0.27)
        font.weight: Font.ExtraBold
    }
}
