pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic as Basic
import Ravovod

// The type filter of the TikTok notice panel: a 36 px button with the chosen type, its
// count and a spinner while that type loads; it opens a menu of the nine filter keys with
// their counts ("999+" from 1000 on). A choice goes to the panel's state.
Item {
    id: bar
    required property TikTokNoticePanelState panelState
    NoticeColors { id: tones }
    readonly property color tone: tones.of(panelState.typeColor)
    readonly property bool isAll: panelState.selectedTypeKey === "all"

    implicitHeight: 36

    Rectangle {
        id: button
        objectName: "noticeTypeButton"
        anchors.fill: parent
        radius: 12
        color: bar.isAll ? AppTheme.colors.surfaceContainerLow : AppTheme.withAlpha(bar.tone, 0.12)
        border.width: 1
        border.color: bar.isAll ? AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.6) : AppTheme.withAlpha(bar.tone, 0.42)
        Row {
            anchors.left: parent.left
            anchors.leftMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            spacing: 6
            NoticeGlyph { name: bar.panelState.typeIcon; size: 16; color: bar.tone; anchors.verticalCenter: parent.verticalCenter }
            Text {
                objectName: "noticeTypeLabel"
                text: bar.panelState.typeLabel
                textFormat: Text.PlainText
                color: bar.isAll ? AppTheme.colors.onSurface : bar.tone
                font.family: AppTheme.fontFamily
                font.pixelSize: 12
                font.weight: Font.DemiBold
                anchors.verticalCenter: parent.verticalCenter
            }
            Rectangle {
                visible: bar.panelState.typeCountText.length > 0
                height: 18
                width: Math.max(18, countText.implicitWidth + 10)
                radius: 9
                color: AppTheme.withAlpha(bar.tone, 0.16)
                anchors.verticalCenter: parent.verticalCenter
                Text {
                    id: countText
                    anchors.centerIn: parent
                    text: bar.panelState.typeCountText
                    textFormat: Text.PlainText
                    color: bar.tone
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 10
                    font.weight: Font.Bold
                }
            }
        }
        // The ring, the tooltip and the menu are made only when they show: every opening
        // of the panel makes this bar.
        BoundLoader {
            visible: bar.panelState.typeLoading
            active: visible
            anchors.right: parent.right
            anchors.rightMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            sourceComponent: Spinner {
                width: 14
                height: 14
                strokeWidth: 2
                color: bar.tone
            }
        }
        NoticeGlyph {
            visible: !bar.panelState.typeLoading
            name: "expand_more"
            size: 16
            color: AppTheme.colors.onSurfaceVariant
            anchors.right: parent.right
            anchors.rightMargin: 10
            anchors.verticalCenter: parent.verticalCenter
        }
        HoverHandler { id: hover; cursorShape: Qt.PointingHandCursor }
        TapHandler {
            onTapped: {
                menuLoader.active = true;
                (menuLoader.item as Basic.Popup).open();
            }
        }
        // The tip is placed against this loader, which spans the button.
        BoundLoader {
            anchors.fill: parent
            active: hover.hovered && !bar.menuShown
            sourceComponent: ThemedToolTip { visible: true; text: qsTr("按通知类型筛选"); delay: 500 }
        }
    }

    readonly property bool menuShown: menuLoader.item ? (menuLoader.item as Basic.Popup).visible : false
    // The menu is made at its first opening, then kept.
    BoundLoader {
        id: menuLoader
        active: false
        sourceComponent: menuComponent
    }
    Component {
        id: menuComponent
        Basic.Popup {
            id: menu
            objectName: "noticeTypeMenu"
            y: bar.height + 4
            width: Math.max(220, Math.min(280, bar.width))
            padding: 4
            background: Rectangle {
                radius: 14
                color: AppTheme.colors.surfaceContainerHigh
                border.width: 1
                border.color: AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.6)
            }
            Column {
                width: menu.availableWidth
                // The entries are made while the menu shows, not with every panel.
                Repeater {
                    model: menu.visible ? bar.panelState.types : null
                    Rectangle {
                        id: entry
                        required property string typeKey
                        required property string label
                        required property string icon
                        required property string typeColor
                        required property string countText
                        required property bool selected
                        readonly property color tone: tones.of(entry.typeColor)
                        objectName: "noticeTypeEntry_" + typeKey
                        width: menu.availableWidth
                        height: 40
                        radius: 10
                        color: selected ? AppTheme.withAlpha(tone, 0.10) : (entryHover.hovered ? AppTheme.withAlpha(AppTheme.colors.onSurface, 0.05) : "transparent")
                        Row {
                            anchors.left: parent.left
                            anchors.leftMargin: 10
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 8
                            NoticeGlyph { name: entry.icon; size: 16; color: entry.selected ? entry.tone : AppTheme.colors.onSurfaceVariant; anchors.verticalCenter: parent.verticalCenter }
                            Text {
                                text: entry.label
                                textFormat: Text.PlainText
                                color: entry.selected ? entry.tone : AppTheme.colors.onSurface
                                font.family: AppTheme.fontFamily
                                font.pixelSize: 12
                                font.weight: entry.selected ? Font.Bold : Font.Normal
                                anchors.verticalCenter: parent.verticalCenter
                            }
                            Rectangle {
                                visible: entry.countText.length > 0
                                height: 18
                                width: Math.max(18, entryCount.implicitWidth + 10)
                                radius: 9
                                color: AppTheme.withAlpha(entry.tone, 0.16)
                                anchors.verticalCenter: parent.verticalCenter
                                Text {
                                    id: entryCount
                                    objectName: "noticeTypeCount_" + entry.typeKey
                                    anchors.centerIn: parent
                                    text: entry.countText
                                    textFormat: Text.PlainText
                                    color: entry.tone
                                    font.family: AppTheme.fontFamily
                                    font.pixelSize: 10
                                    font.weight: Font.Bold
                                }
                            }
                        }
                        NoticeGlyph {
                            visible: entry.selected
                            name: "check"
                            size: 16
                            color: entry.tone
                            anchors.right: parent.right
                            anchors.rightMargin: 10
                            anchors.verticalCenter: parent.verticalCenter
                        }
                        HoverHandler { id: entryHover; cursorShape: Qt.PointingHandCursor }
                        TapHandler {
                            onTapped: {
                                menu.close();
                                bar.panelState.selectType(entry.typeKey);
                            }
                        }
                    }
                }
            }
        }
    }
}
