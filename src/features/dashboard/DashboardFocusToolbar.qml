pragma ComponentBehavior: Bound
import QtQuick
import Ravovod

// The account focus: the title and the focus's description, the four choices (chips when
// narrow, a segmented control when wide) and the scope. Narrow below 700 px of content:
// stacked; wide: title block (4 shares), choices (7 shares), scope text, in one row.
Rectangle {
    id: toolbar
    property DashboardScreenState screenState
    property DashboardTexts texts

    readonly property real contentWidth: width - 40
    readonly property real scopeWidth: scope.implicitWidth
    // A segment of the wide control: a quarter of the choices' seven shares.
    readonly property real segmentWidth: (contentWidth - scopeWidth - 32) * 7 / 11 / 4
    // The longest choice label (English ones are long): the control turns into chips
    // rather than cut a label short.
    readonly property real widestLabel: Math.max(label0.advanceWidth, label1.advanceWidth, label2.advanceWidth,
                                                 label3.advanceWidth)
    readonly property bool narrow: contentWidth < 700 || segmentWidth < widestLabel + 40

    TextMetrics { id: label0; font.pixelSize: 13; font.weight: Font.Medium; text: toolbar.texts.focusLabel(0) }
    TextMetrics { id: label1; font.pixelSize: 13; font.weight: Font.Medium; text: toolbar.texts.focusLabel(1) }
    TextMetrics { id: label2; font.pixelSize: 13; font.weight: Font.Medium; text: toolbar.texts.focusLabel(2) }
    TextMetrics { id: label3; font.pixelSize: 13; font.weight: Font.Medium; text: toolbar.texts.focusLabel(3) }

    implicitHeight: body.height + 40
    radius: 20
    color: AppTheme.colors.surface
    border.width: 1
    border.color: AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.45)

    Item {
        id: body
        x: 20
        y: 20
        width: toolbar.contentWidth
        readonly property real shares: width - toolbar.scopeWidth - 32
        height: toolbar.narrow ? titleBlock.height + 12 + choices.height + 12 + scope.height
                               : Math.max(titleBlock.height, choices.height, scope.height)

        Column {
            id: titleBlock
            width: toolbar.narrow ? parent.width : body.shares * 4 / 11
            spacing: 4
            Text {
                width: parent.width
                text: qsTr("账号聚焦")
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: 15
                font.weight: Font.Bold
                color: AppTheme.colors.onSurface
            }
            Text {
                objectName: "focusDescription"
                width: parent.width
                text: toolbar.texts.focusDescription(toolbar.screenState.focusFilter)
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: toolbar.narrow ? 4 : 2
                elide: Text.ElideRight
                font.pixelSize: 12
                color: AppTheme.colors.onSurfaceVariant
            }
        }
        Item {
            id: choices
            x: toolbar.narrow ? 0 : titleBlock.width + 16
            y: toolbar.narrow ? titleBlock.height + 12 : (parent.height - height) / 2
            width: toolbar.narrow ? parent.width : body.shares * 7 / 11
            height: toolbar.narrow ? chipFlow.height : 40

            // Wide: one segmented control, a single selection, no check mark.
            Rectangle {
                visible: !toolbar.narrow
                anchors.fill: parent
                radius: 20
                color: "transparent"
                border.width: 1
                border.color: AppTheme.colors.outlineVariant
                clip: true
                Row {
                    anchors.fill: parent
                    Repeater {
                        model: toolbar.narrow ? 0 : 4
                        delegate: Rectangle {
                            id: focusChoice
                            required property int index
                            readonly property bool selected: focusChoice.index === toolbar.screenState.focusFilter
                            objectName: "focusChoice_" + focusChoice.index
                            width: choices.width / 4
                            height: 40
                            color: focusChoice.selected ? AppTheme.colors.secondaryContainer : "transparent"
                            Rectangle {
                                visible: focusChoice.index > 0
                                width: 1
                                height: parent.height
                                color: AppTheme.colors.outlineVariant
                            }
                            Row {
                                anchors.centerIn: parent
                                spacing: 6
                                OverviewGlyph {
                                    anchors.verticalCenter: parent.verticalCenter
                                    size: 16
                                    name: toolbar.texts.focusIcon(focusChoice.index)
                                    color: focusChoice.selected ? AppTheme.colors.onSecondaryContainer : AppTheme.colors.onSurfaceVariant
                                }
                                Text {
                                    objectName: "focusLabel"
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: Math.min(implicitWidth, choices.width / 4 - 40)
                                    text: toolbar.texts.focusLabel(focusChoice.index)
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                    font.pixelSize: 13
                                    font.weight: Font.Medium
                                    color: focusChoice.selected ? AppTheme.colors.onSecondaryContainer : AppTheme.colors.onSurface
                                }
                            }
                            MouseArea {
                                anchors.fill: parent
                                cursorShape: Qt.PointingHandCursor
                                onClicked: toolbar.screenState.setFocusFilter(focusChoice.index)
                            }
                        }
                    }
                }
            }
            // Narrow: a wrapping row of choice chips.
            Flow {
                id: chipFlow
                visible: toolbar.narrow
                width: parent.width
                spacing: 8
                Repeater {
                    model: toolbar.narrow ? 4 : 0
                    delegate: Rectangle {
                        id: focusChip
                        required property int index
                        readonly property bool selected: focusChip.index === toolbar.screenState.focusFilter
                        objectName: "focusChoice_" + focusChip.index
                        width: chipRow.implicitWidth + 24
                        height: 32
                        radius: 8
                        color: focusChip.selected ? AppTheme.colors.secondaryContainer : "transparent"
                        border.width: focusChip.selected ? 0 : 1
                        border.color: AppTheme.colors.outlineVariant
                        Row {
                            id: chipRow
                            anchors.centerIn: parent
                            spacing: 6
                            OverviewGlyph {
                                anchors.verticalCenter: parent.verticalCenter
                                size: 16
                                name: toolbar.texts.focusIcon(focusChip.index)
                                color: focusChip.selected ? AppTheme.colors.onSecondaryContainer : AppTheme.colors.onSurfaceVariant
                            }
                            Text {
                                objectName: "focusLabel"
                                anchors.verticalCenter: parent.verticalCenter
                                text: toolbar.texts.focusLabel(focusChip.index)
                                textFormat: Text.PlainText
                                font.pixelSize: 13
                                color: focusChip.selected ? AppTheme.colors.onSecondaryContainer : AppTheme.colors.onSurface
                            }
                        }
                        MouseArea {
                            anchors.fill: parent
                            cursorShape: Qt.PointingHandCursor
                            onClicked: toolbar.screenState.setFocusFilter(focusChip.index)
                        }
                    }
                }
            }
        }
        Text {
            id: scope
            objectName: "scopeText"
            x: toolbar.narrow ? 0 : parent.width - width
            y: toolbar.narrow ? choices.y + choices.height + 12 : (parent.height - height) / 2
            text: toolbar.texts.scopeShort(toolbar.screenState.totalAccounts, toolbar.screenState.allAccounts)
            textFormat: Text.PlainText
            font.pixelSize: 14
            font.weight: Font.Bold
            color: AppTheme.colors.primary
        }
    }
}
