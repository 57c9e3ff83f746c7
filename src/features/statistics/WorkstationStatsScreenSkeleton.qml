pragma ComponentBehavior: Bound
import QtQuick
import Ravovod

// The statistics screen while its figures load, laid out by the screen's breakpoints: the
// hero panel (its side card beside the main block from 980, min(0.34·W, 360) wide), the
// toolbar (two sections side by side from 960), five summary cards (1 to 5 columns from 760
// to 1760), the overview and analysis panels (side by side from 1100) and the priority
// accounts (two per row from 1180). Frames stand still; their contents sweep.
Rectangle {
    id: skeleton
    objectName: "statsSkeleton"
    color: AppTheme.colors.surfaceContainerLowest
    clip: true

    SkeletonSupport { id: support }
    readonly property real contentWidth: Math.max(0, width - 48)
    readonly property bool panelsSideBySide: support.statsOverviewSideBySide(skeleton.contentWidth)

    component Meta: Rectangle {
        id: meta
        width: 96
        height: 12 + 11 + 8 + 18 + 8 + 10 + 12
        radius: 14
        color: AppTheme.withAlpha(AppTheme.colors.surface, 0.72)
        border.width: 1
        border.color: AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.18)
        Column {
            x: 12
            y: 12
            width: meta.width - 24
            spacing: 8
            SkeletonLine { widthFactor: 0.54; height: 11 }
            SkeletonLine { widthFactor: 0.46; height: 18 }
            SkeletonLine { widthFactor: 0.82; height: 10 }
        }
    }

    // The drop shadow of a placeholder frame: the `shadow` role at 0.05.
    component FrameShadow: SoftShadow {
        objectName: "skeletonShadow"
        anchors.fill: parent
        z: -1
        color: AppTheme.colors.shadow
        strength: 0.05
    }

    component Lines: Column {
        id: lines
        property int count: 4
        property real lineHeight: 34
        property real gap: 12
        spacing: lines.gap
        Repeater { model: lines.count; delegate: SkeletonLine { width: lines.width; height: lines.lineHeight } }
    }

    Column {
        objectName: "statsSkeletonContent"
        x: 24
        y: 20
        width: skeleton.contentWidth
        spacing: 18

        // Hero.
        Rectangle {
            id: hero
            objectName: "statsHeroSkeleton"
            readonly property real inner: Math.max(0, hero.width - 40)
            readonly property real sideWidth: support.statsHeroSideCardWidth(hero.inner)
            readonly property bool stacked: hero.sideWidth <= 0
            width: parent.width
            height: heroContent.height + 40
            radius: 24
            border.width: 1
            border.color: AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.38)
            gradient: Gradient {
                GradientStop { position: 0; color: AppTheme.colors.surface }
                GradientStop { position: 1; color: AppTheme.colors.surfaceContainerLow }
            }
            FrameShadow { radius: 24; blur: 16; offsetY: 4 }
            Item {
                id: heroContent
                x: 20
                y: 20
                width: hero.inner
                height: hero.stacked ? main.height + 16 + side.height : Math.max(main.height, side.height)
                Rectangle {
                    id: side
                    objectName: "statsHeroSideCardSkeleton"
                    x: hero.stacked ? 0 : heroContent.width - width
                    y: hero.stacked ? main.height + 16 : 0
                    width: hero.stacked ? heroContent.width : hero.sideWidth
                    height: sideColumn.height + 32
                    radius: 18
                    color: AppTheme.withAlpha(AppTheme.colors.surfaceContainerHigh, 0.46)
                    border.width: 1
                    border.color: AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.24)
                }
                WorkstationSkeleton {
                    anchors.fill: parent
                    Column {
                        id: main
                        width: hero.stacked ? heroContent.width : Math.max(0, heroContent.width - 20 - hero.sideWidth)
                        spacing: 16
                        Item {
                            width: parent.width
                            height: Math.max(44, mainText.height)
                            SkeletonCircle { size: 44 }
                            Column {
                                id: mainText
                                x: 56
                                width: parent.width - 56
                                SkeletonLine { objectName: "statsHeroTitleLine"; width: 180; height: 24 }
                                Item { width: 1; height: 10 }
                                SkeletonLine { objectName: "statsHeroTextLine"; widthFactor: 0.88; height: 13 }
                                Item { width: 1; height: 8 }
                                SkeletonLine { widthFactor: 0.72; height: 13 }
                            }
                        }
                        Flow {
                            width: parent.width
                            spacing: 10
                            Repeater { model: [188, 112, 136, 214]; delegate: SkeletonPill { required property real modelData; width: modelData } }
                        }
                    }
                    Column {
                        id: sideColumn
                        x: side.x + 16
                        y: side.y + 16
                        width: side.width - 32
                        Row {
                            spacing: 8
                            SkeletonCircle { size: 18 }
                            SkeletonLine { width: 112; height: 16 }
                        }
                        Item { width: 1; height: 14 }
                        Flow {
                            width: parent.width
                            spacing: 10
                            Repeater { model: 3; delegate: Meta {} }
                        }
                        Item { width: 1; height: 14 }
                        SkeletonLine { width: parent.width; height: 42 }
                        Item { width: 1; height: 10 }
                        SkeletonLine { widthFactor: 0.92; height: 12 }
                        Item { width: 1; height: 8 }
                        SkeletonLine { widthFactor: 0.74; height: 12 }
                    }
                }
            }
        }

        // Toolbar.
        Rectangle {
            id: toolbar
            objectName: "statsToolbarSkeleton"
            readonly property real inner: Math.max(0, toolbar.width - 32)
            readonly property bool narrow: toolbar.inner < 960
            width: parent.width
            height: toolbarContent.height + 32
            radius: 20
            color: AppTheme.colors.surface
            border.width: 1
            border.color: AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.32)
            Rectangle {
                x: toolbar.narrow ? 0 : 16 + sectionA.width + 16
                y: toolbar.narrow ? 16 + 18 + 14 + sectionA.height + 16 : 16 + 18 + 14
                width: toolbar.narrow ? toolbar.width : 1
                height: toolbar.narrow ? 1 : 132
                color: AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.26)
            }
            WorkstationSkeleton {
                id: toolbarContent
                x: 16
                y: 16
                width: toolbar.inner
                height: 18 + 14 + (toolbar.narrow ? sectionA.height + 33 + sectionB.height : Math.max(132, sectionA.height, sectionB.height))
                SkeletonLine { width: 128; height: 18 }
                Column {
                    id: sectionA
                    y: 32
                    width: toolbar.narrow ? toolbar.inner : (toolbar.inner - 33) / 2
                    SkeletonLine { objectName: "statsToolbarSectionATitle"; width: 96; height: 16 }
                    Item { width: 1; height: 10 }
                    SkeletonLine { objectName: "statsToolbarSectionASubtitle"; widthFactor: 0.76; height: 12 }
                    Item { width: 1; height: 18 }
                    Flow { objectName: "statsToolbarSectionAPills"; width: parent.width; spacing: 8; Repeater { model: [104, 120, 110]; delegate: SkeletonPill { required property real modelData; width: modelData } } }
                }
                Column {
                    id: sectionB
                    x: toolbar.narrow ? 0 : sectionA.width + 33
                    y: toolbar.narrow ? 32 + sectionA.height + 33 : 32
                    width: sectionA.width
                    SkeletonLine { objectName: "statsToolbarSectionBTitle"; width: 88; height: 16 }
                    Item { width: 1; height: 10 }
                    SkeletonLine { objectName: "statsToolbarSectionBSubtitle"; widthFactor: 0.68; height: 12 }
                    Item { width: 1; height: 18 }
                    Flow { objectName: "statsToolbarSectionBPills"; width: parent.width; spacing: 8; Repeater { model: [112, 126, 98, 102]; delegate: SkeletonPill { required property real modelData; width: modelData } } }
                }
            }
        }

        // Summary cards.
        Item {
            id: summary
            objectName: "statsSummarySkeleton"
            readonly property int columns: support.statsSummaryColumns(summary.width)
            readonly property real cardWidth: support.statsSummaryCardWidth(summary.width)
            width: parent.width
            height: cardFrames.childrenRect.height
            Flow {
                id: cardFrames
                width: parent.width
                spacing: 16
                Repeater {
                    model: 5
                    delegate: Rectangle {
                        objectName: "statsSummaryCardSkeleton"
                        width: summary.cardWidth
                        height: 16 + 34 + 18 + 26 + 10 + 11 + 16
                        radius: 18
                        color: AppTheme.colors.surface
                        border.width: 1
                        border.color: AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.28)
                        FrameShadow { radius: 18; blur: 10; offsetY: 3 }
                    }
                }
            }
            WorkstationSkeleton {
                anchors.fill: cardFrames
                Flow {
                    width: cardFrames.width
                    spacing: 16
                    Repeater {
                        model: 5
                        delegate: Item {
                            width: summary.cardWidth
                            height: 16 + 34 + 18 + 26 + 10 + 11 + 16
                            Column {
                                x: 16
                                y: 16
                                width: parent.width - 32
                                Row {
                                    spacing: 10
                                    SkeletonCircle { size: 34 }
                                    SkeletonLine { anchors.verticalCenter: parent.verticalCenter; width: Math.max(0, (summary.cardWidth - 32 - 44) * 0.72); height: 13 }
                                }
                                Item { width: 1; height: 18 }
                                SkeletonLine { width: 70; height: 26 }
                                Item { width: 1; height: 10 }
                                SkeletonLine { widthFactor: 0.88; height: 11 }
                            }
                        }
                    }
                }
            }
        }

        // Overview panels.
        Item {
            objectName: "statsOverviewSkeleton"
            width: parent.width
            height: skeleton.panelsSideBySide ? Math.max(status.height, composition.height) : status.height + 16 + composition.height
            SkeletonPanelFrame {
                id: status
                width: skeleton.panelsSideBySide ? (parent.width - 16) * 11 / 20 : parent.width
                height: implicitHeight
                titleWidthFactor: 0.34
                trailingWidth: 88
                breakpoint: 560
                Item {
                    id: statusBody
                    readonly property bool row: statusBody.width >= 700
                    width: status.innerWidth
                    height: row ? Math.max(240, details.height) : 240 + 20 + details.height
                    Item {
                        width: statusBody.row ? (statusBody.width - 18) * 9 / 20 : statusBody.width
                        height: 240
                        SkeletonCircle { anchors.centerIn: parent; size: 180 }
                    }
                    Column {
                        id: details
                        x: statusBody.row ? (statusBody.width - 18) * 9 / 20 + 18 : 0
                        y: statusBody.row ? 0 : 260
                        width: statusBody.row ? (statusBody.width - 18) * 11 / 20 : statusBody.width
                        SkeletonLine { widthFactor: 0.76; height: 12 }
                        Item { width: 1; height: 14 }
                        Flow { width: parent.width; spacing: 10; Repeater { model: 4; delegate: SkeletonLine { width: 118; height: 24 } } }
                        Item { width: 1; height: 16 }
                        SkeletonLine { width: 116; height: 16 }
                        Item { width: 1; height: 12 }
                        Lines { width: parent.width; count: 4 }
                        Item { width: 1; height: 12 + 6 }
                        SkeletonLine { widthFactor: 0.92; height: 11 }
                        Item { width: 1; height: 8 }
                        SkeletonLine { widthFactor: 0.74; height: 11 }
                    }
                }
            }
            SkeletonPanelFrame {
                id: composition
                x: skeleton.panelsSideBySide ? status.width + 16 : 0
                y: skeleton.panelsSideBySide ? 0 : status.height + 16
                width: skeleton.panelsSideBySide ? (parent.width - 16) * 9 / 20 : parent.width
                height: implicitHeight
                titleWidthFactor: 0.42
                trailingWidth: 76
                breakpoint: 560
                Column {
                    width: composition.innerWidth
                    spacing: 18
                    Flow { width: parent.width; spacing: 12; Repeater { model: 4; delegate: Meta { width: 148 } } }
                    Rectangle {
                        width: parent.width
                        height: inner.height + 28
                        radius: 16
                        color: AppTheme.withAlpha(AppTheme.colors.surfaceContainerHigh, 0.5)
                        Flow { id: inner; x: 14; y: 14; width: parent.width - 28; spacing: 12; Repeater { model: 4; delegate: Meta { width: 146 } } }
                    }
                    Lines { width: parent.width; count: 4; gap: 14 }
                    Column {
                        // After the last line its 14 and 4 more, as the 18 of the column.
                        width: parent.width
                        SkeletonLine { widthFactor: 0.96; height: 11 }
                        Item { width: 1; height: 8 }
                        SkeletonLine { widthFactor: 0.82; height: 11 }
                    }
                }
            }
        }

        // Analysis panels.
        Item {
            objectName: "statsAnalysisSkeleton"
            width: parent.width
            height: skeleton.panelsSideBySide ? Math.max(profile.height, monitor.height) : profile.height + 16 + monitor.height
            SkeletonPanelFrame {
                id: profile
                width: skeleton.panelsSideBySide ? (parent.width - 16) / 2 : parent.width
                height: implicitHeight
                titleWidthFactor: 0.38
                trailingWidth: 82
                breakpoint: 560
                Column {
                    id: profileBody
                    readonly property var widths: support.statsProfileWidths(profileBody.width)
                    width: profile.innerWidth
                    spacing: 18
                    Flow { width: parent.width; spacing: 12; Repeater { model: 4; delegate: Meta { width: profileBody.widths.figure } } }
                    Flow { width: parent.width; spacing: 12; Repeater { model: 2; delegate: SkeletonLine { width: profileBody.widths.bar; height: 34 } } }
                    Column {
                        width: parent.width
                        SkeletonLine { width: 112; height: 16 }
                        Item { width: 1; height: 12 }
                        Lines { width: parent.width; count: 4 }
                        Item { width: 1; height: 12 }
                    }
                }
            }
            SkeletonPanelFrame {
                id: monitor
                x: skeleton.panelsSideBySide ? profile.width + 16 : 0
                y: skeleton.panelsSideBySide ? 0 : profile.height + 16
                width: skeleton.panelsSideBySide ? (parent.width - 16) / 2 : parent.width
                height: implicitHeight
                titleWidthFactor: 0.34
                trailingWidth: 78
                breakpoint: 560
                Column {
                    width: monitor.innerWidth
                    spacing: 18
                    Rectangle {
                        width: parent.width
                        height: metas.height + 28
                        radius: 16
                        color: AppTheme.withAlpha(AppTheme.colors.surfaceContainerHigh, 0.55)
                        Flow { id: metas; x: 14; y: 14; width: parent.width - 28; spacing: 12; Repeater { model: 3; delegate: Meta { width: 146 } } }
                    }
                    Column {
                        width: parent.width
                        Item {
                            width: parent.width
                            height: 24
                            SkeletonLine { width: 88; height: 24 }
                            SkeletonLine { x: (parent.width - 96) / 2; width: 96; height: 24 }
                            SkeletonLine { x: parent.width - 132; anchors.verticalCenter: parent.verticalCenter; width: 132; height: 12 }
                        }
                        Item { width: 1; height: 12 }
                        Rectangle {
                            width: parent.width
                            height: 200
                            radius: 18
                            color: AppTheme.colors.surfaceContainerLow
                            // The plot fitted into the box's 166 inside its inset.
                            Column {
                                x: 14
                                y: 18
                                width: 36
                                height: 166
                                spacing: (166 - 40) / 3
                                Repeater { model: 4; delegate: SkeletonLine { widthFactor: 0.5; height: 10 } }
                            }
                            Column {
                                x: 14 + 36 + 10
                                y: 18
                                width: parent.width - x - 14
                                spacing: 14
                                Rectangle { width: parent.width; height: 2; color: AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.24) }
                                SkeletonLine { width: parent.width; height: 44 }
                                SkeletonLine { widthFactor: 0.82; height: 34 }
                                SkeletonLine { width: parent.width; height: 44 }
                            }
                        }
                    }
                }
            }
        }

        // Priority accounts.
        SkeletonPanelFrame {
            id: priority
            objectName: "statsPrioritySkeleton"
            width: parent.width
            height: implicitHeight
            titleWidthFactor: 0.28
            trailingWidth: 92
            trailingHeight: 14
            breakpoint: 560
            // A wrap with spacing 16 and run spacing 12.
            Grid {
                width: priority.innerWidth
                columns: support.statsPriorityTileWidth(priority.innerWidth) < priority.innerWidth ? 2 : 1
                columnSpacing: 16
                rowSpacing: 12
                Repeater {
                    model: 4
                    delegate: Rectangle {
                        objectName: "statsPriorityTileSkeleton"
                        width: support.statsPriorityTileWidth(priority.innerWidth)
                        height: 14 + 56 + 14
                        radius: 18
                        color: AppTheme.colors.surfaceContainerLow
                        border.width: 1
                        border.color: AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.2)
                        SkeletonCircle { x: 14; y: 14; size: 42 }
                        Column {
                            x: 14 + 42 + 12
                            y: 14
                            width: parent.width - x - 12 - 82 - 14
                            objectName: "statsPriorityTileLines"
                            spacing: 10
                            SkeletonLine { widthFactor: 0.56; height: 14 }
                            SkeletonLine { widthFactor: 0.8; height: 11 }
                            SkeletonLine { widthFactor: 0.62; height: 11 }
                        }
                        SkeletonLine { x: parent.width - 14 - 82; anchors.verticalCenter: parent.verticalCenter; width: 82; height: 34 }
                    }
                }
            }
        }
    }
}
