import QtQuick
import Ravovod

// The card over the title bar while an update needs the operator: a running download, a
// package waiting for confirmation, or an install countdown. Takes no space otherwise. A
// change of phase or force switches cards (240 ms, growing or shrinking from the top while
// fading); seconds, percent and speed redraw the card in place.
Item {
    id: banner
    objectName: "updateInstallBanner"

    readonly property alias state: vm
    implicitHeight: holder.height
    clip: true

    UpdateBannerState {
        id: vm
        objectName: "updateBannerState"
    }

    // The token of the card on show; a new token runs the switch.
    property string _token: ""
    Connections {
        target: vm
        function onChanged() {
            if (vm.identityToken === banner._token) return;
            banner._token = vm.identityToken;
            switcher.restart();
        }
    }
    Component.onCompleted: {
        _token = vm.identityToken;
        // Screenshot previews of the banner: "home-update-banner-<kind>".
        const preview = WindowContext.root ? WindowContext.root.previewScreen : "";
        if (preview.startsWith("home-update-banner-")) vm.showPreview(preview.substring(19));
    }

    Item {
        id: holder
        width: parent.width
        height: vm.shown ? (card.implicitHeight + 16) * reveal : 0
        property real reveal: 1
        opacity: reveal
        SequentialAnimation {
            id: switcher
            NumberAnimation { target: holder; property: "reveal"; to: 0; duration: holder.height > 0 ? 120 : 0; easing.type: Easing.InCubic }
            NumberAnimation { target: holder; property: "reveal"; to: 1; duration: 120; easing.type: Easing.OutCubic }
        }

        // The card is a file loaded by its address while the banner shows (at once, in the
        // turn that shows it): named here, its types would be loaded with every home screen,
        // which shows it rarely.
        Loader {
            id: card
            x: 12
            y: 8
            width: parent.width - 24
            active: vm.shown
            Component.onCompleted: card.setSource("UpdateBannerCard.qml", { objectName: "updateBannerCard", bannerState: vm })
        }
    }
}
