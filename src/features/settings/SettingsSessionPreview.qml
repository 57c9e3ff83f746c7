import QtQuick
import Ravovod

// A sample account card drawn with the chosen fields only, in a fixed order.
Rectangle {
    id: preview
    objectName: "sessionPreview"
    property var fields: []
    function has(key) { return fields.indexOf(key) >= 0; }

    height: column.implicitHeight + 24
    radius: 12
    color: AppTheme.withAlpha(AppTheme.colors.onSurface, AppTheme.isDark ? 0.05 : 0.03)

    Rectangle {
        id: avatar
        x: 12
        y: 12
        width: 40
        height: 40
        radius: 20
        color: AppTheme.colors.primaryContainer
        Text {
            anchors.centerIn: parent
            text: qsTr("示")
            color: AppTheme.colors.onPrimaryContainer
            font.pixelSize: 16
            font.weight: Font.DemiBold
        }
        Rectangle {
            objectName: "previewBadge"
            visible: preview.has("messageCount")
            x: 28
            y: -4
            width: 18
            height: 18
            radius: 9
            color: "#E53935"
            Text { anchors.centerIn: parent; text: "5"; color: "white"; font.pixelSize: 11; font.bold: true }
        }
    }
    Column {
        id: column
        anchors.left: avatar.right
        anchors.leftMargin: 12
        anchors.right: parent.right
        anchors.rightMargin: 12
        y: 12
        spacing: 6
        Flow {
            width: parent.width
            spacing: 8
            Text { visible: preview.has("name"); objectName: "previewName"; text: qsTr("示例账号"); font.pixelSize: 14; font.weight: Font.DemiBold; color: AppTheme.colors.onSurface }
            Text { visible: preview.has("alias"); text: "@example_user"; font.pixelSize: 12; color: AppTheme.colors.onSurfaceVariant }
            Text { visible: preview.has("tiktokProfile"); text: "↗"; font.pixelSize: 13; color: AppTheme.colors.primary }
            SettingsPreviewChip { visible: preview.has("accountType"); text: qsTr("企业") }
            SettingsPreviewChip { visible: preview.has("dmCount"); text: qsTr("私信 128") }
        }
        Flow {
            width: parent.width
            spacing: 6
            SettingsPreviewChip { visible: preview.has("area"); text: qsTr("美国") }
            SettingsPreviewChip { visible: preview.has("labelName"); text: qsTr("示例分组") }
            SettingsPreviewChip { visible: preview.has("status"); text: qsTr("在线") }
            SettingsPreviewChip { visible: preview.has("proxy"); text: qsTr("代理已配置") }
            SettingsPreviewChip { visible: preview.has("fingerprint"); text: qsTr("指纹已配置") }
        }
        Text {
            readonly property var parts: {
                const out = [];
                if (preview.has("autograph")) out.push(qsTr("签名：Hello TikTok"));
                if (preview.has("email")) out.push(qsTr("邮箱：") + "demo@example.com");
                if (preview.has("tkId")) out.push(qsTr("ID：7601xxxx"));
                return out;
            }
            visible: parts.length > 0
            width: parent.width
            text: parts.join("  |  ")
            elide: Text.ElideRight
            maximumLineCount: 1
            font.pixelSize: 12
            color: AppTheme.colors.onSurfaceVariant
        }
    }
}
