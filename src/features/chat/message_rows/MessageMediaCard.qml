pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Window
import Ravovod

// The card of a rich or video message: the video card when the video has a cover, else the
// card frame. Its state comes from the message and the row's actions.
Item {
    id: holder
    objectName: "messageMediaCard"

    property var message
    property MessageRowActions actions: null
    property bool own: false
    property real availableWidth: 280
    property color foreground: AppTheme.colors.onSurface

    readonly property MessageCardState cardState: cs

    implicitWidth: loader.item ? (loader.item as Item).implicitWidth : 0
    implicitHeight: loader.item ? (loader.item as Item).implicitHeight : 0
    height: implicitHeight

    BoundLoader {
        id: loader
        width: Math.min(holder.availableWidth, item ? (item as Item).implicitWidth : 0)
        sourceComponent: cs.videoCard ? videoComponent : frameComponent
    }
    Component {
        id: frameComponent
        MessageRichCard {
            width: Math.min(implicitWidth, holder.availableWidth)
            cardState: cs
            own: holder.own
            foreground: holder.foreground
        }
    }
    Component {
        id: videoComponent
        MessageVideoCard {
            cardState: cs
            messageId: cs.messageId
            availableWidth: holder.availableWidth
            foreground: holder.foreground
        }
    }

    // Declared last: the engine evaluates a file's bindings last to first when it makes the
    // card, so the state has its actions and then its message before the bindings that read
    // it are evaluated: the card of the message's kind is made at once (not the frame first,
    // let go for a video's card), and none of its bindings is evaluated again for them.
    MessageCardState {
        id: cs
        actions: holder.actions
        message: holder.message
        // The video cover's box.
        availableWidth: holder.availableWidth
        devicePixelRatio: Screen.devicePixelRatio
    }
}
