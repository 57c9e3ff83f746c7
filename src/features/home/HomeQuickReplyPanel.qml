import QtQuick
import Ravovod

// The right column's quick replies for the selected account; loaded by its address when
// first due (see RightPanel's panel types).
QuickReplyPanel {
    required property HomeScreenState homeState
    accountId: homeState.selectedAccountId
    chatViewOpen: homeState.currentView === "tiktok" || homeState.currentView === "chat"
}
