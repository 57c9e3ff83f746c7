import QtQuick
import Ravovod

// The right column's contact card over the selected account; loaded by its address when
// first due (see RightPanel's panel types).
ContactCardPanel {
    required property HomeScreenState homeState
    accountId: homeState.selectedAccountId
}
