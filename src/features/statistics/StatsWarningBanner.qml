import QtQuick
import Ravovod

// Shown while the backend's statistics fail: what the page falls back to, and why.
Rectangle {
    id: banner
    objectName: "statsWarningBanner"
    property string errorText: ""
    property bool hasOverview: false
    implicitHeight: bannerText.height + 28
    radius: 16
    color: AppTheme.withAlpha(AppTheme.colors.errorContainer, 0.7)
    StatsGlyph {
        id: icon
        x: 16
        y: 14
        name: "cloud_off"
        size: 20
        color: AppTheme.colors.error
    }
    Text {
        id: bannerText
        objectName: "warningText"
        x: 48
        y: 14
        width: banner.width - 64
        text: (banner.hasOverview ? qsTr("服务端统计刷新失败，当前先展示最近一次成功快照。原因：")
                                  : qsTr("服务端统计暂不可用，页面已回退到本地统计快照。原因：")) + banner.errorText
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: 13
        color: AppTheme.colors.onErrorContainer
    }
}
