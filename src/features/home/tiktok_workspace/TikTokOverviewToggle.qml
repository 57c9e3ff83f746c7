import QtQuick
import Ravovod

// The handle that hides and shows the overview: a narrow tab 24 × 76 (chevron only) or,
// with `showLabel`, a pill of the chevron and "Account panel"/"Collapse panel" (at most
// 88 px). The chevron points right while the overview is hidden.
Rectangle {
    id: handle
    objectName: "overviewToggle"

    property bool collapsed: true
    property bool showLabel: false
    required property TikTokWorkspaceState ws
    signal tapped()

    readonly property string label: ws.overviewHandleLabel(collapsed, Qt.uiLanguage)
    readonly property string tooltip: ws.overviewHandleTooltip(collapsed, Qt.uiLanguage)

    width: showLabel ? row.implicitWidth + 24 : 24
    height: showLabel ? 34 : 76
    radius: showLabel ? height / 2 : 12
    color: area.containsMouse ? AppTheme.colors.surfaceContainerHigh : AppTheme.colors.surface
    border.width: 1
    border.color: AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.6)
    Behavior on width { NumberAnimation { duration: 220; easing.type: Easing.InOutCubic } }
    Behavior on height { NumberAnimation { duration: 220; easing.type: Easing.InOutCubic } }

    SoftShadow {
        anchors.fill: parent
        radius: handle.radius
        strength: 0.14
        z: -1
    }
    Row {
        id: row
        anchors.centerIn: parent
        spacing: 4
        TikTokWorkspaceGlyph {
            anchors.verticalCenter: parent.verticalCenter
            name: handle.collapsed ? "chevron_right" : "chevron_left"
            size: 16
            color: AppTheme.colors.primary
        }
        Text {
            objectName: "overviewToggleLabel"
            anchors.verticalCenter: parent.verticalCenter
            visible: handle.showLabel
            width: Math.min(implicitWidth, 88)
            text: handle.label
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.family: AppTheme.fontFamily
            font.pixelSize: 12
            font.weight: Font.DemiBold
            color: AppTheme.colors.onSurface
        }
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: handle.tapped()
    }
    HoverTip { text: handle.tooltip; delayMs: 400 }
}
