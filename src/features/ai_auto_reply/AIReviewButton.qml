import QtQuick
import Ravovod

// A rounded button: filled (primary) or outlined, with an icon (a spinner while `busy`) and
// a label. A disabled button is greyed and takes no clicks.
Rectangle {
    id: button
    property string icon: ""
    property string label: ""
    property bool filled: false
    property bool busy: false
    property bool compact: false
    signal clicked()

    implicitHeight: compact ? 36 : 40
    radius: 12
    color: !enabled ? AppTheme.colors.surfaceContainerHigh
                    : filled ? (area.containsMouse ? Qt.darker(AppTheme.colors.primary, 1.08) : AppTheme.colors.primary)
                             : (area.containsMouse ? AppTheme.withAlpha(AppTheme.colors.primary, 0.06) : "transparent")
    border.width: filled ? 0 : 1
    border.color: enabled ? AppTheme.withAlpha(AppTheme.colors.primary, 0.5) : AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.7)
    readonly property color foreground: !enabled ? AppTheme.colors.onSurfaceVariant
                                                 : filled ? AppTheme.colors.onPrimary : AppTheme.colors.primary
    Accessible.role: Accessible.Button
    Accessible.name: label

    Row {
        anchors.centerIn: parent
        spacing: 6
        width: Math.min(implicitWidth, button.width - 16)
        Spinner {
            objectName: "buttonSpinner"
            visible: button.busy
            anchors.verticalCenter: parent.verticalCenter
            width: 14
            height: 14
            color: button.foreground
        }
        AIReviewGlyph {
            visible: !button.busy && button.icon !== ""
            anchors.verticalCenter: parent.verticalCenter
            name: button.icon
            size: 15
            color: button.foreground
        }
        Text {
            objectName: "buttonLabel"
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, button.width - 40)
            text: button.label
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: button.foreground
            font.family: AppTheme.fontFamily
            font.pixelSize: button.compact ? 12 : 13
            font.weight: Font.DemiBold
        }
    }
    MouseArea {
        id: area
        anchors.fill: parent
        enabled: button.enabled
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: button.clicked()
    }
}
