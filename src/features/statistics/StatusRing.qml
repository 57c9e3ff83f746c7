pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Shapes
import Ravovod

// The account status ring in its 240 px box: one slice per state (geometry from the
// state), the percent title on each, and the focused total in the hole.
Item {
    id: ring
    objectName: "statusRing"
    required property StatisticsRowModel sections
    required property StatsTexts texts
    property real total: 0
    // The slices' move between two sets of counts, run over 150 ms.
    property StatisticsTween move: null
    Binding { target: ring.move; property: "animates"; value: true; when: ring.move !== null }
    NumberAnimation {
        id: tween
        target: ring.move
        property: "progress"
        from: 0
        to: 1
        duration: 150
        easing.type: Easing.Linear
    }
    Connections {
        target: ring.move
        function onTransitionStarted() { tween.restart(); }
    }
    width: 240
    height: 240

    Repeater {
        model: ring.sections
        delegate: Item {
            id: slice
            required property string rowKey
            required property string path
            required property string percentText
            required property real labelX
            required property real labelY
            objectName: "slice_" + slice.rowKey
            anchors.fill: parent
            Shape {
                anchors.fill: parent
                antialiasing: true
                ShapePath {
                    strokeWidth: -1
                    fillColor: ring.texts.statusSliceColor(slice.rowKey)
                    PathSvg { path: slice.path }
                }
            }
            Text {
                objectName: "sliceTitle"
                x: slice.labelX - width / 2
                y: slice.labelY - height / 2
                text: slice.percentText
                textFormat: Text.PlainText
                font.pixelSize: 10
                font.weight: Font.ExtraBold
                color: "white"
            }
        }
    }
    Column {
        anchors.centerIn: parent
        Text {
            objectName: "ringTotal"
            anchors.horizontalCenter: parent.horizontalCenter
            text: String(ring.total)
            textFormat: Text.PlainText
            font.pixelSize: 26
            font.weight: Font.ExtraBold
            color: AppTheme.colors.onSurface
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("筛选账号")
            textFormat: Text.PlainText
            font.pixelSize: 12
            color: AppTheme.colors.onSurfaceVariant
        }
    }
}
