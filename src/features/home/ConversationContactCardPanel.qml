import QtQuick
import Ravovod

// Stands in for the contact-card panel until that work lands; it shows what the place is for and says
// that it is not available yet.
PanelPlaceholder {
    objectName: "placeholder_ConversationContactCardPanel"
    icon: "id_card"
    title: qsTr("名片管理面板")
    note: qsTr("功能开发中，敬请期待")
}
