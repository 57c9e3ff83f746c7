pragma ComponentBehavior: Bound
import QtQuick
import Qt.labs.qmlmodels
import Ravovod

// The message list's delegate: a ChatMessageRow, one delegate per row kind (the model's
// "rowKind": notice, text, picture, voice, video, card, fallback, each own or peer). A list
// that reuses its rows hands a row to one that drew the same kind before, so scrolling
// rebinds a row's values instead of building its content anew. Every delegate is the same
// row; what a row shows is still decided by its message alone.
DelegateChooser {
    id: chooser

    property MessageListScrollState scroll: null
    property MessageRowActions rowActions: null

    role: "rowKind"

    DelegateChoice { roleValue: "text.peer"; ChatMessageRow { width: ListView.view.width; scroll: chooser.scroll; rowActions: chooser.rowActions } }
    DelegateChoice { roleValue: "text.me"; ChatMessageRow { width: ListView.view.width; scroll: chooser.scroll; rowActions: chooser.rowActions } }
    DelegateChoice { roleValue: "notice"; ChatMessageRow { width: ListView.view.width; scroll: chooser.scroll; rowActions: chooser.rowActions } }
    DelegateChoice { roleValue: "image.peer"; ChatMessageRow { width: ListView.view.width; scroll: chooser.scroll; rowActions: chooser.rowActions } }
    DelegateChoice { roleValue: "image.me"; ChatMessageRow { width: ListView.view.width; scroll: chooser.scroll; rowActions: chooser.rowActions } }
    DelegateChoice { roleValue: "card.peer"; ChatMessageRow { width: ListView.view.width; scroll: chooser.scroll; rowActions: chooser.rowActions } }
    DelegateChoice { roleValue: "card.me"; ChatMessageRow { width: ListView.view.width; scroll: chooser.scroll; rowActions: chooser.rowActions } }
    DelegateChoice { roleValue: "video.peer"; ChatMessageRow { width: ListView.view.width; scroll: chooser.scroll; rowActions: chooser.rowActions } }
    DelegateChoice { roleValue: "video.me"; ChatMessageRow { width: ListView.view.width; scroll: chooser.scroll; rowActions: chooser.rowActions } }
    DelegateChoice { roleValue: "audio.peer"; ChatMessageRow { width: ListView.view.width; scroll: chooser.scroll; rowActions: chooser.rowActions } }
    DelegateChoice { roleValue: "audio.me"; ChatMessageRow { width: ListView.view.width; scroll: chooser.scroll; rowActions: chooser.rowActions } }
    DelegateChoice { roleValue: "fallback.peer"; ChatMessageRow { width: ListView.view.width; scroll: chooser.scroll; rowActions: chooser.rowActions } }
    DelegateChoice { roleValue: "fallback.me"; ChatMessageRow { width: ListView.view.width; scroll: chooser.scroll; rowActions: chooser.rowActions } }
    // Rows of a model that sorts none (and any kind not listed above).
    DelegateChoice { ChatMessageRow { width: ListView.view.width; scroll: chooser.scroll; rowActions: chooser.rowActions } }
}
