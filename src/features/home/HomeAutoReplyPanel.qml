import QtQuick
import Ravovod

// The right column's AI auto-reply review for the selected account; loaded by its address
// when first due (see RightPanel's panel types).
AIAutoReplyPanel {
    required property HomeScreenState homeState
    accountId: homeState.selectedAccountId
}
