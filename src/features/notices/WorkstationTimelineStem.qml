import QtQuick
import Ravovod

// The left column of a timeline card: a short bar, the section's icon box (a diagonal wash
// of the section tone, bordered by the accent while unread) and a long bar down to the next
// card, placed by hand (a column positioner in every card cost a layout pass of its own).
Item {
    id: stem
    property string icon: ""
    property color tone: AppTheme.colors.secondary
    property color accent: AppTheme.colors.primary
    property bool isRead: true

    width: 28
    height: 76

    Rectangle {
        x: 13
        width: 2; height: 6; radius: 1
        color: AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.36)
    }
    // The wash runs from the tone at 24 % down to 12 % (a plain rectangle's gradient: a
    // shape path per row cost a software-rendered frame several milliseconds).
    Rectangle {
        objectName: "timelineStemIcon"
        y: 6
        width: 28; height: 28
        radius: 10
        gradient: Gradient {
            GradientStop { position: 0; color: AppTheme.withAlpha(stem.tone, 0.24) }
            GradientStop { position: 1; color: AppTheme.withAlpha(stem.tone, 0.12) }
        }
        border.width: 1
        border.color: stem.isRead ? AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.22)
                                  : AppTheme.withAlpha(stem.accent, 0.28)
        NoticeGlyph { anchors.centerIn: parent; name: stem.icon; size: 15; color: stem.tone }
    }
    Rectangle {
        x: 13
        y: 34
        width: 2; height: 42; radius: 1
        color: AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.22)
    }
}
