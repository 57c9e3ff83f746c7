pragma ComponentBehavior: Bound
import QtQuick
import Ravovod

// What a text bubble shows of its translation, below the text: the translation card (its
// provider, languages and time chips, the fallback and "hide" chips, the translated text),
// the error card with Retry, and the translate button with its hint chip, or the "no
// translation needed" pill. Everything it shows is decided by the row's
// MessageTranslationState; this only binds.
Column {
    id: view

    property MessageTranslationState tr: null
    property real maxWidth: 420

    readonly property bool own: tr !== null && tr.own
    readonly property real cardMax: Math.min(320, maxWidth)
    readonly property color secondaryOnOwn: Qt.rgba(1, 1, 1, 0.88)

    spacing: 6
    visible: tr !== null && (tr.resultShown || tr.errorShown || tr.buttonShown)
    width: Math.min(maxWidth, Math.max(resultCard.visible ? resultCard.width : 0,
                                       errorCard.visible ? errorCard.width : 0,
                                       action.visible ? action.width : 0,
                                       skipped.visible ? skipped.width : 0))

    component Chip: Rectangle {
        id: chip
        property string label: ""
        property string glyph: ""
        property bool emphasized: false
        property bool tappable: false
        property bool upArrow: false
        signal tapped()
        height: 22
        radius: 11
        width: Math.min(view.cardMax - 24, chipRow.implicitWidth + 16)
        color: emphasized ? AppTheme.withAlpha(AppTheme.colors.primary, view.own ? 0.9 : 0.14)
                          : (view.own ? Qt.rgba(1, 1, 1, 0.16) : AppTheme.withAlpha(AppTheme.colors.onSurface, 0.06))
        opacity: tappable && !enabled ? 0.5 : 1
        readonly property color ink: emphasized ? (view.own ? "white" : AppTheme.colors.primary)
                                                : (view.own ? view.secondaryOnOwn : AppTheme.colors.onSurfaceVariant)
        Row {
            id: chipRow
            x: 8
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4
            Item {
                visible: chip.glyph !== "" || chip.upArrow
                width: 12
                height: 12
                anchors.verticalCenter: parent.verticalCenter
                MessageGlyph {
                    visible: !chip.upArrow
                    anchors.centerIn: parent
                    name: chip.glyph
                    size: 12
                    color: chip.ink
                }
                ChatGlyph {
                    visible: chip.upArrow
                    anchors.centerIn: parent
                    name: "arrow_down"
                    rotation: 180
                    size: 12
                    color: chip.ink
                }
            }
            Text {
                width: Math.min(implicitWidth, view.cardMax - 60)
                anchors.verticalCenter: parent.verticalCenter
                text: chip.label
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: chip.ink
                font.family: AppTheme.fontFamily
                font.pixelSize: 11
                font.weight: chip.emphasized ? Font.DemiBold : Font.Normal
            }
        }
        MouseArea {
            anchors.fill: parent
            enabled: chip.tappable && chip.enabled
            cursorShape: Qt.PointingHandCursor
            onClicked: chip.tapped()
        }
    }

    // ---- the translation card ----
    Rectangle {
        id: resultCard
        objectName: "translationResultCard"
        visible: view.tr !== null && view.tr.resultShown
        width: view.cardMax
        height: resultColumn.implicitHeight + 20
        radius: 12
        color: view.own ? Qt.rgba(1, 1, 1, 0.14) : AppTheme.withAlpha(AppTheme.colors.primaryContainer, 0.45)
        border.width: 1
        border.color: view.own ? Qt.rgba(1, 1, 1, 0.22) : AppTheme.withAlpha(AppTheme.colors.primary, 0.18)
        Column {
            id: resultColumn
            x: 10
            y: 10
            width: parent.width - 20
            spacing: 8
            Flow {
                width: parent.width
                spacing: 6
                Chip {
                    objectName: "translationProviderChip"
                    emphasized: true
                    glyph: "translate"
                    label: view.tr ? view.tr.providerLabel : ""
                }
                Chip {
                    objectName: "translationMetaChip"
                    glyph: "clock"
                    label: view.tr ? view.tr.metaText : ""
                }
                Chip {
                    objectName: "translationFallbackChip"
                    visible: view.tr !== null && view.tr.fallbackShown
                    glyph: "policy"
                    label: qsTr("Google 兜底")
                }
                Chip {
                    objectName: "translationHideChip"
                    visible: view.tr !== null && view.tr.hideChipShown
                    upArrow: true
                    tappable: true
                    enabled: view.tr !== null && !view.tr.translating
                    label: qsTr("收起")
                    onTapped: view.tr.toggle()
                }
            }
            Text {
                objectName: "translationText"
                width: parent.width
                text: view.tr ? view.tr.translatedText : ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: view.own ? "white" : AppTheme.colors.onSurface
                font: AppTheme.customerTextFont(14)
                lineHeight: 1.3
            }
        }
    }

    // ---- the error card ----
    Rectangle {
        id: errorCard
        objectName: "translationErrorCard"
        visible: view.tr !== null && view.tr.errorShown
        width: view.cardMax
        height: Math.max(errorText.implicitHeight, retryButton.height) + 16
        radius: 12
        color: view.own ? Qt.rgba(1, 1, 1, 0.94) : AppTheme.colors.errorContainer
        MessageGlyph {
            x: 10
            y: 10
            name: "error_outline"
            size: 16
            color: AppTheme.colors.error
        }
        Text {
            id: errorText
            objectName: "translationErrorText"
            x: 32
            y: 8
            width: parent.width - 32 - retryButton.width - 14
            text: view.tr ? view.tr.errorText : ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: 3
            elide: Text.ElideRight
            color: view.own ? AppTheme.colors.error : AppTheme.colors.onErrorContainer
            font.family: AppTheme.fontFamily
            font.pixelSize: 12
        }
        Rectangle {
            id: retryButton
            objectName: "translationRetryButton"
            anchors.right: parent.right
            anchors.rightMargin: 6
            anchors.verticalCenter: parent.verticalCenter
            width: retryText.implicitWidth + 16
            height: 28
            radius: 8
            color: retryArea.containsMouse && enabled ? AppTheme.withAlpha(AppTheme.colors.error, 0.1) : "transparent"
            enabled: view.tr !== null && !view.tr.translating
            opacity: enabled ? 1 : 0.5
            Text {
                id: retryText
                objectName: "translationRetryLabel"
                anchors.centerIn: parent
                text: view.tr ? view.tr.retryLabel : ""
                textFormat: Text.PlainText
                color: AppTheme.colors.error
                font.family: AppTheme.fontFamily
                font.pixelSize: 13
                font.weight: Font.DemiBold
            }
            MouseArea {
                id: retryArea
                anchors.fill: parent
                hoverEnabled: true
                enabled: retryButton.enabled
                cursorShape: Qt.PointingHandCursor
                onClicked: view.tr.retry()
            }
        }
    }

    // ---- the button and its hint ----
    Row {
        id: action
        objectName: "translationAction"
        visible: view.tr !== null && view.tr.buttonShown && view.tr.mayTranslate
        spacing: 6
        width: Math.min(view.cardMax, implicitWidth)
        Rectangle {
            id: button
            objectName: "translationButton"
            enabled: view.tr !== null && !view.tr.translating
            width: buttonRow.implicitWidth + 16
            height: 28
            radius: 14
            color: buttonArea.containsMouse && enabled
                   ? (view.own ? Qt.rgba(1, 1, 1, 0.18) : AppTheme.withAlpha(AppTheme.colors.primary, 0.1))
                   : "transparent"
            opacity: enabled ? 1 : 0.6
            readonly property color ink: view.own ? "white" : AppTheme.colors.primary
            Row {
                id: buttonRow
                x: 8
                anchors.verticalCenter: parent.verticalCenter
                spacing: 4
                Item {
                    id: iconSlot
                    width: 14
                    height: 14
                    anchors.verticalCenter: parent.verticalCenter
                    readonly property string icon: view.tr ? view.tr.buttonIcon : "translate"
                    Spinner {
                        objectName: "translationSpinner"
                        visible: iconSlot.icon === "progress"
                        anchors.fill: parent
                        strokeWidth: 2
                        color: button.ink
                    }
                    MessageGlyph {
                        visible: iconSlot.icon === "translate" || iconSlot.icon === "refresh"
                        anchors.centerIn: parent
                        name: iconSlot.icon
                        size: 14
                        color: button.ink
                    }
                    ChatGlyph {
                        visible: iconSlot.icon === "arrow_up"
                        anchors.centerIn: parent
                        name: "arrow_down"
                        rotation: 180
                        size: 14
                        color: button.ink
                    }
                }
                Text {
                    objectName: "translationButtonLabel"
                    anchors.verticalCenter: parent.verticalCenter
                    text: view.tr ? view.tr.buttonLabel : ""
                    textFormat: Text.PlainText
                    color: button.ink
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 12
                    font.weight: Font.Medium
                }
            }
            MouseArea {
                id: buttonArea
                anchors.fill: parent
                hoverEnabled: true
                enabled: button.enabled
                cursorShape: Qt.PointingHandCursor
                onClicked: view.tr.toggle()
            }
        }
        Chip {
            objectName: "translationHintChip"
            anchors.verticalCenter: parent.verticalCenter
            label: view.tr ? view.tr.hintText : ""
        }
    }

    // ---- no translation needed ----
    Rectangle {
        id: skipped
        objectName: "translationSkipped"
        visible: view.tr !== null && view.tr.skippedShown
        width: Math.min(view.cardMax, skippedRow.implicitWidth + 20)
        height: 26
        radius: 13
        color: view.own ? Qt.rgba(1, 1, 1, 0.16) : AppTheme.withAlpha(AppTheme.colors.tertiaryContainer, 0.7)
        readonly property color ink: view.own ? view.secondaryOnOwn : AppTheme.colors.onTertiaryContainer
        Row {
            id: skippedRow
            x: 10
            anchors.verticalCenter: parent.verticalCenter
            spacing: 6
            MessageGlyph {
                anchors.verticalCenter: parent.verticalCenter
                name: "check_circle"
                size: 13
                color: skipped.ink
            }
            Text {
                objectName: "translationSkippedTitle"
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("无需翻译")
                textFormat: Text.PlainText
                color: skipped.ink
                font.family: AppTheme.fontFamily
                font.pixelSize: 11
                font.weight: Font.Bold
            }
            Text {
                objectName: "translationSkippedNote"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, view.cardMax - 120)
                elide: Text.ElideRight
                text: qsTr("原文可直接阅读")
                textFormat: Text.PlainText
                color: skipped.ink
                font.family: AppTheme.fontFamily
                font.pixelSize: 11
            }
        }
    }
}
