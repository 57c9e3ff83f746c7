import QtQuick
import Ravovod

// Stands in for the contact-card panel until that work lands; it shows what the place is for and says
// that it is not available yet.
PanelPlaceholder {
    objectName: "placeholder_ConversationContactCardPanel"
    property bool english: false
    icon: "id_card"
    title: english ? "Contact card panel" : "名片管理面板"
    note: english ? "This feature is under development." : "功能开发中，敬请期待"
}
