import QtQuick
import Ravovod

// The grey square standing in for a thumbnail that is missing, loading or failed.
Rectangle {
    id: box
    objectName: "conversationPreviewFallback"
    property real size: 28
    width: size
    height: size
    radius: Math.min(8, size / 4)
    color: AppTheme.colors.surfaceContainerHigh
    border.width: 1
    border.color: AppTheme.colors.outlineVariant
    SidebarGlyph {
        anchors.centerIn: parent
        name: "image"
        size: Math.max(box.size * 0.56, 14)
        strokeWidth: 1.6
        color: AppTheme.colors.onSurfaceVariant
    }
}
