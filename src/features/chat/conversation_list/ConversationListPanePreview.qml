import QtQuick
import Ravovod

// Screenshot previews of the conversation list: "home-conversations" shows the pane with
// the first account's conversations; "home-profilecard" also rests the pointer on the first
// row, so its profile card opens beside it. Never made outside a preview.
GradientBox {
    id: preview
    objectName: "conversationListPanePreview"

    readonly property ZirAdaDAVov root: WindowContext.root
    property bool opened: false

    radius: 18
    gradient: AppTheme.workstation.panelGradient
    borderColor: AppTheme.withAlpha(AppTheme.workstation.borderColor, 0.6)
    borderWidth: 1

    // Held by a property, not a child: qmllint cannot see the model's QObject base (a template).
    readonly property AccountsListModel _accountsModel: AccountsListModel {
        id: accounts
        source: preview.root ? preview.root.accountProvider : null
    }
    Timer {
        interval: 400
        repeat: true
        running: !preview.opened && preview.root !== null
        onTriggered: {
            if (accounts.count === 0 || !preview.root.messageProvider) return;
            preview.opened = true;
            const { accountId } = accounts.get(0);
            pane.accountId = accountId;
            preview.root.messageProvider.openAccount(pane.accountId);
        }
    }
    Timer {
        interval: 500
        repeat: true
        running: preview.root !== null && preview.root.previewScreen === "home-profilecard"
                 && pane.regionState === "list"
        onTriggered: {
            const list = pane.listView;
            const tile = list ? list.itemAtIndex(0) : null;
            if (!tile) return;
            stop();
            tile.hoverState.cardEntered();
        }
    }

    ConversationListPane {
        id: pane
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.margins: 1
        width: 280
        messageProvider: preview.root ? preview.root.messageProvider : null
    }
    Rectangle {
        anchors.left: pane.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: 1
        color: AppTheme.withAlpha(AppTheme.workstation.borderColor, 0.6)
    }
}
