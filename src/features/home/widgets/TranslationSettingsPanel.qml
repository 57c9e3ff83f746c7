import QtQuick
import Ravovod

// Stands in for the translation settings panel until that work lands; it shows what the place is for and says
// that it is not available yet.
PanelPlaceholder {
    objectName: "placeholder_TranslationSettingsPanel"
    property bool english: false
    icon: "translate"
    title: english ? "Translation panel" : "翻译设置面板"
    note: english ? "This feature is under development." : "功能开发中，敬请期待"
}
