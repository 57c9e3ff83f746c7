pragma ComponentBehavior: Bound

import QtQuick
import Ravovod

// A compact button of the notice screens: an icon, a label (or only the icon), a colour,
// and three looks: "plain" (text in its colour), "tonal" (its colour at 12 % behind) and
// "filled" (its colour behind the on-colour text). The label doubles as the tooltip, made
// only while the pointer is over the button.
//
// A notice card shows several of these, so each is kept to a few objects: the icon (or the
// busy ring) and the label are placed by hand in one centred item rather than by a row
// positioner, and the tooltip's hover handler is also the button's hover.
Rectangle {
    id: button

    property string icon: ""
    property string label: ""
    property color tone: AppTheme.colors.primary
    property string look: "plain"
    property bool iconOnly: false
    property bool busy: false
    property real iconSize: 13
    property real fontSize: 11
    property string tip: label
    signal clicked()

    implicitHeight: 28
    implicitWidth: content.width + (iconOnly ? 10 : 14)
    radius: height / 2
    opacity: enabled ? 1 : 0.45
    color: look === "filled" ? tone
         : look === "tonal" ? AppTheme.withAlpha(tone, hoverTip.hovered ? 0.2 : 0.12)
         : (hoverTip.hovered ? AppTheme.withAlpha(tone, 0.08) : "transparent")
    Accessible.role: Accessible.Button
    Accessible.name: label

    readonly property color _fg: look === "filled" ? AppTheme.colors.onPrimary : tone
    // The leading part: the busy ring (14 px) or the icon, when there is one.
    readonly property real _leadWidth: busy ? 14 : (icon.length > 0 ? iconSize : 0)
    readonly property bool _labelShown: !iconOnly && label.length > 0

    // The icon or ring, 4 px, then the label: laid out as a row would, centred.
    Item {
        id: content
        anchors.centerIn: parent
        width: button._leadWidth + (button._leadWidth > 0 && button._labelShown ? 4 + labelText.implicitWidth
                                                                             : (button._labelShown ? labelText.implicitWidth : 0))
        height: Math.max(button._leadWidth, button._labelShown ? labelText.implicitHeight : 0)
        // The ring is made only while the button is busy: a panel has several buttons.
        BoundLoader {
            visible: button.busy
            active: button.busy
            anchors.verticalCenter: parent.verticalCenter
            sourceComponent: Spinner {
                width: 14
                height: 14
                strokeWidth: 2
                color: button._fg
            }
        }
        NoticeGlyph {
            visible: !button.busy && button.icon.length > 0
            name: button.icon
            size: button.iconSize
            color: button._fg
            anchors.verticalCenter: parent.verticalCenter
        }
        // An icon-only button (a card's delete, the panels' header buttons) has no label
        // text to lay out.
        Text {
            id: labelText
            visible: button._labelShown
            x: button._leadWidth > 0 ? button._leadWidth + 4 : 0
            anchors.verticalCenter: parent.verticalCenter
            text: button._labelShown ? button.label : ""
            textFormat: Text.PlainText
            color: button._fg
            font.family: AppTheme.fontFamily
            font.pixelSize: button.fontSize
            font.weight: Font.Bold
            elide: Text.ElideRight
        }
    }
    TapHandler { onTapped: button.clicked() }
    HoverTip {
        id: hoverTip
        text: button.tip
        cursorShape: Qt.PointingHandCursor
    }
}
