pragma ComponentBehavior: Bound

import QtQuick
import Ravovod

// A compact button of the notice screens: an icon, a label (or only the icon), a colour,
// and three looks: "plain" (text in its colour), "tonal" (its colour at 12 % behind) and
// "filled" (its colour behind the on-colour text). The label doubles as the tooltip, shown
// by the screens' one tooltip (NoticeTip) while the pointer rests on the button. A button
// that can be busy is a NoticeBusyButton.
Rectangle {
    id: button

    property string icon: ""
    property string label: ""
    property color tone: AppTheme.colors.primary
    property string look: "plain"
    property bool iconOnly: false
    property real iconSize: 13
    property real fontSize: 11
    property string tip: label
    // The icon, for a button that shows something else in its place (the busy ring).
    property alias glyph: glyph
    signal clicked()

    implicitHeight: 28
    implicitWidth: row.implicitWidth + (iconOnly ? 10 : 14)
    radius: height / 2
    opacity: enabled ? 1 : 0.45
    color: look === "filled" ? tone
         : look === "tonal" ? AppTheme.withAlpha(tone, hover.hovered ? 0.2 : 0.12)
         : (hover.hovered ? AppTheme.withAlpha(tone, 0.08) : "transparent")
    Accessible.role: Accessible.Button
    Accessible.name: label

    readonly property color _fg: look === "filled" ? AppTheme.colors.onPrimary : tone

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 4
        NoticeGlyph {
            id: glyph
            visible: button.icon.length > 0
            name: button.icon
            size: button.iconSize
            color: button._fg
            anchors.verticalCenter: parent.verticalCenter
        }
        // The label is made only where it shows: an icon-only button (a card's delete, the
        // panels' header buttons) would lay out its label's text for nothing.
        BoundLoader {
            visible: active
            active: !button.iconOnly && button.label.length > 0
            anchors.verticalCenter: parent.verticalCenter
            sourceComponent: Text {
                text: button.label
                textFormat: Text.PlainText
                color: button._fg
                font.family: AppTheme.fontFamily
                font.pixelSize: button.fontSize
                font.weight: Font.Bold
                elide: Text.ElideRight
            }
        }
    }
    TapHandler {
        onTapped: button.clicked()
        onPressedChanged: if (pressed) NoticeTip.press(button)
    }
    HoverHandler {
        id: hover
        cursorShape: Qt.PointingHandCursor
        onHoveredChanged: hovered ? NoticeTip.enter(button, button.tip) : NoticeTip.leave(button)
    }
}
