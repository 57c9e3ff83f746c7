pragma ComponentBehavior: Bound
import QtQuick
import Ravovod

// The customer of the open conversation is typing: the peer's avatar and a small bubble
// with three pulsing dots and, from 380 px of width on, "<name> 正在输入…". The dots rise
// and brighten once per 1.2 s, each 0.18 of a cycle after the one before; with reduced
// motion they stand still at 60 %. Announced as one live region.
Item {
    id: indicator
    objectName: "typingIndicator"

    property string userName: ""
    property string avatarUrl: ""
    // The platform's "no animations" setting (Qt offers no portable reading of it).
    property bool reduceMotion: false
    // The width the row may use (the list's width).
    property real availableWidth: width

    readonly property var layoutInfo: TypingIndicatorRules.layout(availableWidth)
    readonly property bool wide: layoutInfo.wide
    readonly property string shownName: userName.trim() !== "" ? userName.trim() : qsTr("对方")
    readonly property string label: qsTr("%1 正在输入…").arg(shownName)

    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight

    Accessible.role: Accessible.StaticText
    Accessible.name: qsTr("%1 正在输入").arg(shownName)

    Row {
        id: row
        spacing: 8
        Item {
            width: 32
            height: 32
            anchors.bottom: parent.bottom
            ConversationAvatar {
                objectName: "typingAvatar"
                radius: 16
                url: indicator.avatarUrl.trim()
                name: ""
            }
        }
        Item {
            id: bubble
            objectName: "typingBubble"
            readonly property real inset: indicator.layoutInfo.inset
            width: Math.min(indicator.layoutInfo.bubbleMaxWidth, content.implicitWidth + inset * 2)
            height: content.implicitHeight + 20
            BubbleShape {
                anchors.fill: parent
                topLeft: 20
                topRight: 20
                bottomRight: 20
                bottomLeft: 4
                fillColor: AppTheme.colors.surfaceContainerHighest
                borderWidth: 1
                borderColor: AppTheme.withAlpha(AppTheme.workstation.borderColor, 0.6)
            }
            Row {
                id: content
                x: bubble.inset
                y: 10
                spacing: 8
                Row {
                    id: dots
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 4
                    property real progress
                    NumberAnimation on progress {
                        from: 0
                        to: 1
                        duration: 1200
                        loops: Animation.Infinite
                        running: indicator.visible && !indicator.reduceMotion
                    }
                    Repeater {
                        model: 3
                        Rectangle {
                            id: dot
                            required property int index
                            readonly property real s: {
                                const phase = (dots.progress + 0.18 * dot.index) % 1;
                                return (Math.sin(2 * Math.PI * phase - Math.PI / 2) + 1) / 2;
                            }
                            width: 6
                            height: 6
                            radius: 3
                            color: AppTheme.colors.primary
                            transform: Translate { y: indicator.reduceMotion ? 0 : -2.5 * dot.s }
                            opacity: indicator.reduceMotion ? 0.6 : 0.35 + 0.65 * dot.s
                        }
                    }
                }
                Text {
                    objectName: "typingText"
                    visible: indicator.wide
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, indicator.layoutInfo.bubbleMaxWidth - bubble.inset * 2 - 26)
                    text: indicator.label
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    color: AppTheme.colors.onSurfaceVariant
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 12
                }
            }
        }
    }
}
