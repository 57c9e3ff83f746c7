import QtQuick
import Ravovod

// The 12 px status disc on a card's avatar, ringed in the surface colour.
Rectangle {
    property color dotColor: "#16A34A"
    width: 12
    height: 12
    radius: 6
    color: dotColor
    border.width: 2
    border.color: AppTheme.colors.surface
}
