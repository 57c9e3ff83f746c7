pragma ComponentBehavior: Bound
import QtQuick
import Ravovod

// The wide layout's overview column (360 px): the account card, a divider and the
// relationship section filling the rest ("relationshipSectionSlot").
Rectangle {
    id: panel
    objectName: "overviewPanel"

    required property TikTokWorkspaceState ws

    width: 360
    color: AppTheme.colors.surface
    Rectangle {
        anchors.right: parent.right
        width: 1
        height: parent.height
        color: AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.28)
    }

    TikTokAccountHeroCard {
        id: hero
        ws: panel.ws
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.topMargin: 16
        anchors.leftMargin: 16
        anchors.rightMargin: 16
    }
    Rectangle {
        id: divider
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: hero.bottom
        anchors.topMargin: 14
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        height: 1
        color: AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.4)
    }
    Item {
        objectName: "relationshipSectionSlot"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: divider.bottom
        anchors.bottom: parent.bottom
        anchors.topMargin: 14
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        anchors.bottomMargin: 20
        // The account it belongs to: the section placed here is made anew for another one.
        readonly property string accountId: panel.ws.shownAccountId
        readonly property bool inSheet: false
        // Made anew for another account: its tabs, pages and search belong to one account.
        BoundLoader {
            id: sectionLoader
            anchors.fill: parent
            property string key: parent.accountId
            onKeyChanged: { active = false; active = key !== ""; }
            active: key !== ""
            sourceComponent: RelationshipSection {
                accountId: sectionLoader.key
            }
        }
    }
}
