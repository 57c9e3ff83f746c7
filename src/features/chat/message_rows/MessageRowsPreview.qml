pragma ComponentBehavior: Bound
import QtQuick
import Ravovod

// The "home-rows" screenshot preview: every kind of message row of the sample conversation
// (MessageRowsSample) in four columns, the peer typing under the second. Never made outside
// a preview.
GradientBox {
    id: preview
    objectName: "messageRowsPreview"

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
        }
        delegate: Component {
            ChatMessageRow {
                width: column.width
                rowActions: sampleActions
            }
        }
    }

    // Four columns of the 20 sample rows, five each, so that every row shows whole (a failed
    // row with its reason and its buttons too); under the last the peer typing in a narrow
    // row (dots only) and in a wide one (dots and text).
    Row {
        id: columns
        anchors.fill: parent
        anchors.margins: 12
        spacing: 10
        readonly property real columnWidth: (width - 30) / 4
        Repeater {
            model: 3
            SampleColumn {
                required property int index
                width: columns.columnWidth
                height: columns.height
                first: index * 5
                rows: 5
            }
        }
        Column {
            width: columns.columnWidth
            spacing: 8
            SampleColumn {
                width: parent.width
                height: columns.height - 104
                first: 15
                rows: 5
            }
            TypingIndicator {
                width: parent.width
                availableWidth: parent.width
                userName: "Lina"
            }
            TypingIndicator {
                width: parent.width
                availableWidth: 380
                userName: "Lina"
            }
        }
    }
}
