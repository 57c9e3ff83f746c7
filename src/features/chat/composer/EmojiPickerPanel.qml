pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic as Basic
import Ravovod

// The emoji picker: a header (the active section's badge, title and count, a close button),
// a rail of sections on the left and the grid of the active section's emoji. The host gives
// the size, the recent emoji and what a tap inserts; the panel keeps only the active section
// (it opens on "common").
Rectangle {
    id: panel
    objectName: "emojiPickerPanel"

    property var recentEmojis: []
    signal selected(string emoji)
    signal closeRequested()

    property string activeSectionId: "common"
    readonly property var sections: catalog.sections(recentEmojis, Qt.uiLanguage)
    readonly property string resolvedId: catalog.resolve(activeSectionId, recentEmojis)
    readonly property var active: {
        for (let i = 0; i < sections.length; ++i)
            if (sections[i].id === resolvedId) return sections[i];
        return sections[0];
    }
    // A recent list that became empty while it was active: back to "common".
    onRecentEmojisChanged: if (activeSectionId === "recent" && recentEmojis.length === 0) activeSectionId = "common"

    function toneColors(tone) {
        const c = AppTheme.colors;
        if (tone === "primary") return { container: c.primaryContainer, onContainer: c.onPrimaryContainer, accent: AppTheme.withAlpha(c.primary, 0.28) };
        if (tone === "secondary") return { container: c.secondaryContainer, onContainer: c.onSecondaryContainer, accent: AppTheme.withAlpha(c.secondary, 0.28) };
        if (tone === "tertiary") return { container: c.tertiaryContainer, onContainer: c.onTertiaryContainer, accent: AppTheme.withAlpha(c.tertiary, 0.28) };
        return { container: c.surfaceContainerHighest, onContainer: c.onSurfaceVariant, accent: AppTheme.withAlpha(c.outlineVariant, 0.6) };
    }
    readonly property var tone: toneColors(active ? active.tone : "neutral")

    EmojiCatalog { id: catalog }

    radius: 18
    color: AppTheme.colors.surface
    border.width: 1
    border.color: AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.8)
    clip: true

    // ---- header ----
    Item {
        id: header
        x: 10
        y: 8
        width: parent.width - 20
        height: 36
        Rectangle {
            id: badge
            anchors.verticalCenter: parent.verticalCenter
            width: 28
            height: 28
            radius: 9
            color: panel.tone.container
            ComposerGlyph {
                anchors.centerIn: parent
                name: panel.active ? panel.active.icon : ""
                size: 16
                color: panel.tone.onContainer
            }
        }
        Text {
            objectName: "emojiPickerTitle"
            anchors.left: badge.right
            anchors.leftMargin: 8
            anchors.right: countPill.left
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("表情") + " · " + (panel.active ? panel.active.title : "")
            elide: Text.ElideRight
            maximumLineCount: 1
            color: AppTheme.colors.onSurface
            font.family: AppTheme.fontFamily
            font.pixelSize: 13
            font.weight: Font.Bold
        }
        Rectangle {
            id: countPill
            anchors.right: closeButton.left
            anchors.rightMargin: 6
            anchors.verticalCenter: parent.verticalCenter
            width: countText.implicitWidth + 14
            height: 20
            radius: 10
            color: panel.tone.container
            border.width: 1
            border.color: panel.tone.accent
            Text {
                id: countText
                objectName: "emojiPickerCount"
                anchors.centerIn: parent
                text: panel.active ? String(panel.active.emojis.length) : "0"
                color: panel.tone.onContainer
                font.family: AppTheme.fontFamily
                font.pixelSize: 11
                font.weight: Font.DemiBold
            }
        }
        ChatIconButton {
            id: closeButton
            objectName: "emojiPickerClose"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            icon: "close"
            iconSize: 15
            tooltip: qsTr("关闭表情面板")
            Accessible.name: tooltip
            onClicked: panel.closeRequested()
        }
    }
    Rectangle {
        id: divider
        anchors.top: header.bottom
        anchors.topMargin: 6
        width: parent.width
        height: 1
        color: AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.6)
    }

    // ---- rail ----
    ListView {
        id: rail
        objectName: "emojiPickerRail"
        anchors.top: divider.bottom
        anchors.topMargin: 8
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 8
        x: 8
        width: 38
        spacing: 6
        clip: true
        model: panel.sections
        delegate: Rectangle {
            id: railButton
            required property var modelData
            readonly property bool isActive: modelData.id === panel.resolvedId
            readonly property var colors: panel.toneColors(modelData.tone)
            objectName: "emojiPickerRail_" + modelData.id
            width: 34
            height: 34
            radius: 10
            color: isActive ? colors.container : AppTheme.colors.surfaceContainerLow
            border.width: 1
            border.color: isActive ? colors.accent : AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.4)
            Behavior on color { ColorAnimation { duration: 180 } }
            Accessible.role: Accessible.Button
            Accessible.name: modelData.title
            Accessible.checkable: true
            Accessible.checked: isActive
            ComposerGlyph {
                anchors.centerIn: parent
                name: railButton.modelData.icon
                size: 17
                color: railButton.isActive ? railButton.colors.onContainer : AppTheme.colors.onSurfaceVariant
            }
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: if (!railButton.isActive) panel.activeSectionId = railButton.modelData.id
            }
            HoverTip { text: railButton.modelData.title }
        }
    }

    // ---- grid ----
    GridView {
        id: grid
        objectName: "emojiPickerGrid"
        readonly property int columns: catalog.columns(width)
        anchors.top: divider.bottom
        anchors.topMargin: 8
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 8
        anchors.left: rail.right
        anchors.leftMargin: 8
        anchors.right: parent.right
        anchors.rightMargin: 8
        clip: true
        cellWidth: Math.floor(width / columns)
        cellHeight: Math.max(28, cellWidth / 1.08)
        model: panel.active ? panel.active.emojis : []
        boundsBehavior: Flickable.StopAtBounds
        Basic.ScrollBar.vertical: Basic.ScrollBar { policy: Basic.ScrollBar.AsNeeded }
        opacity: 1
        // Switching sections fades the grid in again.
        property string shownId: panel.resolvedId
        onShownIdChanged: { opacity = 0; fadeIn.restart(); }
        NumberAnimation { id: fadeIn; target: grid; property: "opacity"; to: 1; duration: 180 }
        delegate: Item {
            id: cell
            required property string modelData
            width: grid.cellWidth
            height: grid.cellHeight
            Rectangle {
                anchors.fill: parent
                anchors.margins: 2
                radius: 8
                color: cellMouse.containsMouse ? panel.tone.container : "transparent"
                border.width: 1
                border.color: panel.tone.accent
                Text {
                    objectName: "emojiPickerGlyph"
                    anchors.centerIn: parent
                    text: cell.modelData
                    textFormat: Text.PlainText
                    font.family: AppTheme.emojiFontFamily
                    font.pixelSize: 20
                }
            }
            Accessible.role: Accessible.Button
            Accessible.name: qsTr("插入表情 %1").arg(modelData)
            MouseArea {
                id: cellMouse
                anchors.fill: parent
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                onClicked: panel.selected(cell.modelData)
            }
        }
    }
}
