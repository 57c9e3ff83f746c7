import QtQuick
import Ravovod

// The "home-rows" screenshot preview: every kind of message row of the sample conversation
// (MessageRowsSample) in two columns, the peer typing under the second. Never made outside
// a preview.
GradientBox {
    id: preview
    objectName: "messageRowsPreview"

    readonly property ZirAdaDAVov root: WindowContext.root
    readonly property bool english: root ? root.isEnglish : false

    radius: 18
    gradient: AppTheme.workstation.panelGradient
    borderColor: AppTheme.withAlpha(AppTheme.workstation.borderColor, 0.6)
    borderWidth: 1

    component SampleColumn: ListView {
        id: column
        property int first: 0
        property int rows: 10
        // Made once: the columns are given their rows at creation.
        readonly property var sample: MessageRowsSample.model(first, rows)
        interactive: false
        clip: true
        spacing: 0
        model: sample
        MessageRowActions {
            id: sampleActions
            model: column.sample
            english: preview.english
        }
        delegate: Component {
            ChatMessageRow {
                width: column.width
                rowActions: sampleActions
                english: preview.english
            }
        }
    }

    // Three columns of the 20 sample rows; under the second the peer typing in a narrow row
    // (dots only) and in a wide one (dots and text).
    Row {
        id: columns
        anchors.fill: parent
        anchors.margins: 12
        spacing: 12
        readonly property real columnWidth: (width - 24) / 3
        SampleColumn {
            width: columns.columnWidth
            height: parent.height
            first: 0
            rows: 6
        }
        Column {
            width: columns.columnWidth
            spacing: 8
            SampleColumn {
                width: parent.width
                height: columns.height - 96
                first: 6
                rows: 7
            }
            TypingIndicator {
                width: parent.width
                availableWidth: parent.width
                userName: "Lina"
                english: preview.english
            }
            TypingIndicator {
                width: parent.width
                availableWidth: 380
                userName: "Lina"
                english: preview.english
            }
        }
        Column {
            width: columns.columnWidth
            spacing: 8
            SampleColumn {
                width: parent.width
                height: columns.height
                first: 13
                rows: 7
            }
        }
    }
}
