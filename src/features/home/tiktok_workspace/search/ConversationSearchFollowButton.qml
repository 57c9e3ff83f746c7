import QtQuick
import QtQuick.Controls.Basic as Basic
import Ravovod

// The follow button of a result card: "关注" / "Follow", "已关注" / "Following" when
// followed, "关注中" / "Following..." with a small ring while the follow runs. Presses only
// while enabled; ignores every pointer while loading. A change of content cross-fades in
// 220 ms while scaling from 0.94 to 1.
Rectangle {
    id: button
    property bool followed: false
    property bool loading: false
    property bool enabled_: true
    property string label: ""
    signal tapped()

    implicitHeight: 34
    implicitWidth: content.implicitWidth + 24
    radius: 12
    color: AppTheme.withAlpha(AppTheme.colors.secondaryContainer, enabled_ || loading ? 1 : 0.5)
    opacity: enabled_ || loading || followed ? 1 : 0.7

    readonly property string _key: loading ? "loading" : followed ? "followed" : "follow"
    on_KeyChanged: swap.restart()
    SequentialAnimation {
        id: swap
        ParallelAnimation {
            NumberAnimation { target: content; property: "opacity"; from: 0; to: 1; duration: 220; easing.type: Easing.OutCubic }
            NumberAnimation { target: content; property: "scale"; from: 0.94; to: 1; duration: 220; easing.type: Easing.OutCubic }
        }
    }

    Row {
        id: content
        anchors.centerIn: parent
        spacing: 6
        Basic.BusyIndicator {
            visible: button.loading
            running: button.loading
            width: 15
            height: 15
            anchors.verticalCenter: parent.verticalCenter
        }
        ConversationSearchGlyph {
            visible: !button.loading
            anchors.verticalCenter: parent.verticalCenter
            name: button.followed ? "check_circle" : "person_add"
            size: 16
            color: AppTheme.colors.onSecondaryContainer
        }
        Text {
            objectName: "conversationSearchFollowText"
            anchors.verticalCenter: parent.verticalCenter
            text: button.label
            textFormat: Text.PlainText
            maximumLineCount: 1
            color: AppTheme.colors.onSecondaryContainer
            font.family: AppTheme.fontFamily
            font.pixelSize: 13
            font.weight: Font.DemiBold
        }
    }
    MouseArea {
        anchors.fill: parent
        enabled: !button.loading
        cursorShape: button.enabled_ ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: if (button.enabled_) button.tapped()
    }
}
