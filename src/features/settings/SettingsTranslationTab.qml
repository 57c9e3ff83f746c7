import QtQuick
import Ravovod

// The translation tab: the window's global translation settings (engine, languages,
// switches, reply language and the translator credentials, the secret ones kept in the
// secure store and shown masked) in the translation settings panel.
SettingsTabScroll {
    id: tab
    objectName: "settingsTranslationTab"

    SettingsHintCard {
        title: qsTr("翻译偏好说明")
        message: qsTr("自动翻译、默认回复语言和消息分页大小以个人信息中的云端偏好为准；这里的修改只作为本地兜底缓存保存。翻译密钥只保存在系统安全存储中。")
    }
    Item {
        width: parent.width
        height: 640
        TranslationSettingsPanel {
            anchors.fill: parent
        }
    }
}
