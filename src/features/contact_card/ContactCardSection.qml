pragma ComponentBehavior: Bound
import QtQuick
import Ravovod

// One section card of the form: a tinted icon tile and the title, then the section's rows
// (two columns from a card width of 230 px). Shows nothing when the section has no field.
Rectangle {
    id: section
    objectName: "contactCardSection_" + sectionKey

    required property string sectionKey
    required property string icon
    required property ContactCardPanelProvider card
    required property ContactCardPanelState panelState
    property bool editable: false

    readonly property var rows: panelState.sectionRows(sectionKey, width, card ? card.formRevision : 0, Qt.uiLanguage)
    visible: rows.length > 0
    height: visible ? content.implicitHeight + 24 : 0
    radius: 14
    color: AppTheme.colors.surface
    border.width: 1
    border.color: AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.6)

    Column {
        id: content
        x: 11
        y: 12
        width: section.width - 22
        spacing: 8
        Row {
            spacing: 8
            Rectangle {
                width: 24
                height: 24
                radius: 8
                color: AppTheme.withAlpha(AppTheme.colors.primary, 0.12)
                ContactCardGlyph { anchors.centerIn: parent; name: section.icon; size: 14; color: AppTheme.colors.primary }
            }
            Text {
                objectName: "contactCardSectionTitle"
                anchors.verticalCenter: parent.verticalCenter
                text: section.panelState.sectionTitle(section.sectionKey, Qt.uiLanguage)
                textFormat: Text.PlainText
                color: AppTheme.colors.onSurface
                font.family: AppTheme.fontFamily
                font.pixelSize: 14
                font.weight: Font.Bold
            }
        }
        Repeater {
            model: section.rows
            Row {
                id: row
                required property var modelData
                objectName: "contactCardRow"
                width: content.width
                spacing: 8
                readonly property real half: row.modelData.full ? row.width : (row.width - 8) / 2
                ContactCardField {
                    width: row.half
                    spec: row.modelData.left
                    card: section.card
                    panelState: section.panelState
                    editable: section.editable
                }
                ContactCardField {
                    visible: !row.modelData.full && !!row.modelData.right
                    width: row.half
                    spec: row.modelData.right || null
                    card: section.card
                    panelState: section.panelState
                    editable: section.editable
                }
            }
        }
    }
}
