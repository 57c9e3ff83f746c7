pragma ComponentBehavior: Bound
import QtQuick
import Ravovod

// The overview while the first account list loads: the top bar, two grids of four tiles
// (figures; then two figures and two actions) laid out by the dashboard's breakpoints, and
// the charts section (the region chart beside the message types from 980, else below it).
// Frames stand still; what is inside them sweeps, one sweep per grid and per panel.
Rectangle {
    id: skeleton
    objectName: "dashboardSkeleton"
    color: AppTheme.colors.surfaceContainerLowest
    clip: true

    SkeletonSupport { id: support }
    readonly property real contentWidth: Math.max(0, width - 48)
    readonly property var grid: support.dashboardGrid(skeleton.contentWidth)
    readonly property bool chartsSideBySide: support.dashboardChartsSideBySide(skeleton.contentWidth)

    // The drop shadow of a placeholder frame: the `shadow` role at 0.05.
    component FrameShadow: SoftShadow {
        objectName: "skeletonShadow"
        anchors.fill: parent
        z: -1
        color: AppTheme.colors.shadow
        strength: 0.05
    }

    component Square: Rectangle {
        property real size: 36
        width: size
        height: size
        radius: 8
        color: AppTheme.over(AppTheme.withAlpha(AppTheme.colors.onSurface, AppTheme.isDark ? 0.12 : 0.06),
                             AppTheme.colors.surfaceContainerHighest)
    }

    // One grid: the tiles' frames, then their contents under one sweep, laid out alike.
    component StatsGrid: Item {
        id: gridItem
        property bool withActions: false
        property var grid: ({})
        readonly property real tileWidth: gridItem.grid.tileWidth || 0
        readonly property real tileHeight: gridItem.grid.tileHeight || 0
        readonly property bool compactTiles: !!gridItem.grid.compactTiles
        height: frames.childrenRect.height
        Flow {
            id: frames
            width: parent.width
            spacing: 12
            Repeater {
                model: 4
                delegate: Rectangle {
                    id: tileFrame
                    required property int index
                    readonly property bool action: gridItem.withActions && tileFrame.index >= 2
                    objectName: tileFrame.action ? "dashboardActionTileSkeleton" : "dashboardStatTileSkeleton"
                    readonly property bool compact: !tileFrame.action && gridItem.compactTiles
                    width: gridItem.tileWidth
                    height: gridItem.tileHeight
                    radius: tileFrame.compact ? 14 : 16
                    color: AppTheme.colors.surface
                    border.width: 1
                    border.color: AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.5)
                    FrameShadow { radius: tileFrame.radius; blur: 8; offsetY: 2 }
                }
            }
        }
        WorkstationSkeleton {
            anchors.fill: frames
            Flow {
                width: frames.width
                spacing: 12
                Repeater {
                    model: 4
                    delegate: Item {
                        id: tile
                        required property int index
                        readonly property bool action: gridItem.withActions && tile.index >= 2
                        readonly property bool emphasised: tile.index === 2
                        readonly property bool compact: !tile.action && gridItem.compactTiles
                        readonly property real inset: tile.compact ? 12 : 16
                        readonly property real footer: [0.20, 0.16, 0.16, 0.18][tile.index]
                        width: gridItem.tileWidth
                        height: gridItem.tileHeight
                        Item {
                            x: tile.inset
                            y: tile.inset
                            width: Math.max(0, tile.width - 2 * tile.inset)
                            height: Math.max(0, tile.height - 2 * tile.inset)
                            clip: true
                            // A figure tile.
                            Item {
                                visible: !tile.action
                                anchors.fill: parent
                                Square { id: icon; size: tile.compact ? 32 : 36 }
                                SkeletonLine {
                                    x: icon.width + 8
                                    y: 2
                                    width: Math.max(0, (parent.width - icon.width - 8) * 0.72)
                                    height: 13
                                }
                                Column {
                                    anchors.bottom: parent.bottom
                                    width: parent.width
                                    spacing: 8
                                    SkeletonLine { width: tile.compact ? 52 : 68; height: tile.compact ? 22 : 28 }
                                    SkeletonLine { widthFactor: tile.footer; height: 10 }
                                }
                            }
                            // An action tile.
                            Item {
                                visible: tile.action
                                anchors.fill: parent
                                Square { size: 36 }
                                Column {
                                    anchors.bottom: parent.bottom
                                    spacing: 12
                                    SkeletonLine { width: tile.emphasised ? 106 : 92; height: 14 }
                                    SkeletonLine { width: tile.emphasised ? 74 : 68; height: 12 }
                                    SkeletonLine { width: tile.emphasised ? 88 : 76; height: 28 }
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    component RegionChartPanel: SkeletonPanelFrame {
        id: region
        objectName: "dashboardRegionChartSkeleton"
        titleWidthFactor: 0.22
        breakpoint: 420
        Column {
            width: region.innerWidth
            spacing: 20
            Item {
                width: parent.width
                height: 200
                Column {
                    width: 34
                    height: parent.height - 22
                    spacing: (height - 40) / 3
                    Repeater { model: 4; delegate: SkeletonLine { widthFactor: 0.38; height: 10 } }
                }
                Row {
                    id: bars
                    x: 34 + 18
                    width: parent.width - x
                    height: parent.height
                    readonly property real slot: width / 5
                    Repeater {
                        model: [0.72, 0.54, 0.84, 0.46, 0.62]
                        delegate: Item {
                            id: bar
                            required property real modelData
                            width: bars.slot
                            height: bars.height
                            Column {
                                anchors.bottom: parent.bottom
                                anchors.horizontalCenter: parent.horizontalCenter
                                spacing: 12
                                SkeletonLine { anchors.horizontalCenter: parent.horizontalCenter; width: 30; height: bar.modelData * 124; radius: 6 }
                                Item {
                                    width: 40
                                    height: 10
                                    SkeletonLine { widthFactor: 0.9; height: 10 }
                                }
                            }
                        }
                    }
                }
            }
            Flow {
                width: parent.width
                spacing: 12
                Repeater {
                    model: 4
                    delegate: Item {
                        width: 116
                        height: 12
                        Rectangle { width: 12; height: 12; radius: 3; color: AppTheme.colors.surfaceContainerHighest }
                        Item {
                            x: 20
                            width: 96
                            height: 12
                            SkeletonLine { anchors.verticalCenter: parent.verticalCenter; widthFactor: 0.96; height: 10 }
                        }
                    }
                }
            }
        }
    }

    component MessageTypePanel: SkeletonPanelFrame {
        id: types
        objectName: "dashboardMessageTypeSkeleton"
        titleWidthFactor: 0.26
        breakpoint: 420
        Column {
            width: types.innerWidth
            Repeater {
                model: 5
                delegate: Column {
                    id: typeRow
                    required property int index
                    width: types.innerWidth
                    Item {
                        width: parent.width
                        height: 12 + 44 + 12
                        Rectangle { y: 12; width: 44; height: 44; radius: 12; color: AppTheme.colors.surfaceContainerHighest }
                        Item {
                            x: 44 + 14
                            y: 12
                            width: Math.max(0, parent.width - x - 12 - 42)
                            height: 44
                            SkeletonLine { anchors.verticalCenter: parent.verticalCenter; widthFactor: 0.34; height: 13 }
                        }
                        SkeletonLine { x: parent.width - 42; anchors.verticalCenter: parent.verticalCenter; width: 42; height: 32 }
                    }
                    Rectangle {
                        visible: typeRow.index < 4
                        x: 16
                        width: parent.width - 32
                        height: 1
                        color: AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.3)
                    }
                }
            }
        }
    }

    Rectangle {
        id: topBar
        objectName: "dashboardTopBarSkeleton"
        width: parent.width
        height: 56
        color: AppTheme.colors.surface
        FrameShadow { radius: 0; blur: 4; offsetY: 1 }
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 1
            color: AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.3)
        }
        WorkstationSkeleton {
            x: 24
            width: parent.width - 48
            height: parent.height
            SkeletonCircle { anchors.verticalCenter: parent.verticalCenter; size: 18 }
            SkeletonLine { x: 18 + 12; anchors.verticalCenter: parent.verticalCenter; width: 132; height: 18 }
            SkeletonLine { x: 18 + 12 + 132 + 16; anchors.verticalCenter: parent.verticalCenter; width: 82; height: 28 }
            SkeletonCircle { x: parent.width - 34; anchors.verticalCenter: parent.verticalCenter; size: 34 }
        }
    }

    Column {
        objectName: "dashboardSkeletonContent"
        x: 24
        y: topBar.height + 24
        width: skeleton.contentWidth
        StatsGrid { objectName: "dashboardFiguresGridSkeleton"; width: skeleton.contentWidth; grid: skeleton.grid; withActions: false }
        Item { width: 1; height: 16 }
        StatsGrid { objectName: "dashboardActionsGridSkeleton"; width: skeleton.contentWidth; grid: skeleton.grid; withActions: true }
        Item { width: 1; height: 24 }
        Item {
            objectName: "dashboardChartsSkeleton"
            readonly property bool sideBySide: skeleton.chartsSideBySide
            width: skeleton.contentWidth
            height: sideBySide ? Math.max(regionPanel.height, typesPanel.height) : regionPanel.height + 16 + typesPanel.height
            RegionChartPanel {
                id: regionPanel
                width: parent.sideBySide ? (parent.width - 16) * 3 / 5 : parent.width
                height: implicitHeight
            }
            MessageTypePanel {
                id: typesPanel
                x: parent.sideBySide ? regionPanel.width + 16 : 0
                y: parent.sideBySide ? 0 : regionPanel.height + 16
                width: parent.sideBySide ? (parent.width - 16) * 2 / 5 : parent.width
                height: implicitHeight
            }
        }
    }
}
