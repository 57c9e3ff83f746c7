import QtQuick
import Ravovod

// The card frame of a rich message: a 44 px thumbnail (or the kind's icon tile while it
// loads, when it fails and when there is none), the title, the subtitle and a badge pill,
// and the open-in-new mark when the card has an address; only then does a tap open it.
Item {
    id: card
    objectName: "messageRichCard"

    property MessageCardState cardState: null
    property bool own: false
    property color foreground: AppTheme.colors.onSurface

    readonly property bool opens: cardState !== null && cardState.opens
    readonly property real maxWidth: 280

    // From the texts' one-line widths, never from the laid-out column: a wrapped text's own
    // implicit width moves as its width does, and the card's width follows this one.
    implicitWidth: Math.min(maxWidth, 12 + 44 + 10 + Math.max(titleNatural.implicitWidth,
                                                               subtitle.visible ? subtitleNatural.implicitWidth : 0,
                                                               badge.visible ? badgeText.implicitWidth + 14 : 0, 60)
                                         + (openMark.visible ? 26 : 0) + 12)
    implicitHeight: Math.max(44, column.implicitHeight) + 20
    height: implicitHeight

    Rectangle {
        anchors.fill: parent
        radius: 14
        color: card.own ? Qt.rgba(1, 1, 1, 0.16) : AppTheme.colors.surfaceContainerHigh
        border.width: 1
        border.color: AppTheme.withAlpha(card.foreground, 0.12)
    }

    Item {
        id: thumb
        x: 12
        anchors.verticalCenter: parent.verticalCenter
        width: 44
        height: 44
        Rectangle {
            objectName: "messageRichCardIcon"
            anchors.fill: parent
            radius: 12
            visible: picture.status !== Image.Ready
            color: AppTheme.withAlpha(card.foreground, 0.1)
            MediaGlyph {
                anchors.centerIn: parent
                name: card.cardState ? card.cardState.icon : ""
                color: card.foreground
                size: 22
            }
        }
        Image {
            id: picture
            objectName: "messageRichCardThumbnail"
            anchors.fill: parent
            source: card.cardState ? card.cardState.imageUrl : ""
            visible: status === Image.Ready
            asynchronous: true
            fillMode: Image.PreserveAspectCrop
            sourceSize.width: 88
            sourceSize.height: 88
            clip: true
        }
    }

    // The title's and subtitle's widths on one line (never shown).
    Text {
        id: titleNatural
        visible: false
        text: title.text
        textFormat: Text.PlainText
        font: title.font
    }
    Text {
        id: subtitleNatural
        visible: false
        text: subtitle.text
        textFormat: Text.PlainText
        font: subtitle.font
    }

    Column {
        id: column
        x: thumb.x + thumb.width + 10
        anchors.verticalCenter: parent.verticalCenter
        width: card.width - x - (openMark.visible ? 30 : 12)
        spacing: 3
        Text {
            id: title
            objectName: "messageRichCardTitle"
            width: parent.width
            text: card.cardState ? card.cardState.title : ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            color: card.foreground
            font.family: AppTheme.fontFamily
            font.pixelSize: 14
            font.weight: Font.DemiBold
        }
        Text {
            id: subtitle
            objectName: "messageRichCardSubtitle"
            width: parent.width
            visible: text.trim() !== ""
            text: card.cardState ? card.cardState.subtitle : ""
            textFormat: Text.PlainText
            wrapMode: Text.WrapAnywhere
            maximumLineCount: 2
            elide: Text.ElideRight
            color: AppTheme.withAlpha(card.foreground, 0.72)
            font.family: AppTheme.fontFamily
            font.pixelSize: 12
        }
        Rectangle {
            id: badge
            objectName: "messageRichCardBadge"
            visible: card.cardState !== null && card.cardState.badge.trim() !== ""
            width: Math.min(parent.width, badgeText.implicitWidth + 14)
            height: 20
            radius: 10
            color: AppTheme.withAlpha(card.foreground, 0.12)
            Text {
                id: badgeText
                objectName: "messageRichCardBadgeText"
                anchors.centerIn: parent
                width: Math.min(implicitWidth, badge.width - 14)
                text: card.cardState ? card.cardState.badge : ""
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: card.foreground
                font.family: AppTheme.fontFamily
                font.pixelSize: 11
                font.weight: Font.DemiBold
            }
        }
    }

    MessageGlyph {
        id: openMark
        objectName: "messageRichCardOpenMark"
        visible: card.opens
        anchors.right: parent.right
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        name: "open_in_new"
        size: 16
        color: AppTheme.withAlpha(card.foreground, 0.7)
    }

    MouseArea {
        objectName: "messageRichCardTapArea"
        anchors.fill: parent
        enabled: card.opens
        acceptedButtons: Qt.LeftButton
        cursorShape: card.opens ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: card.cardState.open()
    }
}
