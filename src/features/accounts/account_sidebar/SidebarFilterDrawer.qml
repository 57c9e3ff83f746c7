import QtQuick
import Ravovod

// The sidebar's filter drawer over the sidebar's model: what the drawer shows comes from the
// model and each choice goes back to it at once. A file of its own, loaded by its address
// when the sheet first opens (AccountSidebar.overlayType).
AccountFilterDrawer {
    id: filling

    required property AccountSidebarModel model
    // The drawer asks to be closed (its close button, or after clearing every filter).
    signal closed()

    loginStatus: filling.model.loginStatusFilter
    accountStatus: filling.model.statusFilter
    accountType: filling.model.accountTypeFilter
    area: filling.model.areaFilter
    availableAreas: filling.model.availableAreas
    statusCounts: filling.model.statusCounts
    typeCounts: filling.model.typeCounts
    areaCounts: filling.model.areaCounts
    totalAccounts: filling.model.totalCount
    signedInCount: filling.model.onlineCount
    signedOutCount: filling.model.offlineCount
    resultCount: filling.model.filteredCount
    onLoginStatusChosen: v => filling.model.loginStatusFilter = v
    onStatusChosen: v => filling.model.statusFilter = v
    onTypeChosen: v => filling.model.accountTypeFilter = v
    onAreaChosen: v => filling.model.areaFilter = v
    onClearAllRequested: {
        filling.model.clearAllFilters();
        filling.closed();
    }
    onCloseRequested: filling.closed()
}
