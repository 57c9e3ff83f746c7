import QtQuick
import Ravovod

// The home screen's chat view over the selected account. A file of its own: the home screen
// loads it by its address when first due (see HomeShell's view types), so that a window whose
// operator has not come near the chat yet holds none of the chat's types.
TikTokWorkspace {
    required property HomeScreenState homeState
    accountId: homeState.selectedAccountId
    onOpenConversationProfile: homeState.switchRightPanel("contact-card")
}
