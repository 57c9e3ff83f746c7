import QtQuick
import Ravovod

// The home screen's statistics view; loaded by its address when first due (see HomeShell's
// view types).
StatisticsScreen {
    required property HomeScreenState homeState
    onOpenAccountChat: (accountId) => homeState.selectAccount(accountId)
}
