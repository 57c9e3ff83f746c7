import QtQuick
import Ravovod

// The start-up placeholder's spinner, loaded by the placeholder once the start takes long
// enough to notice (StartupPlaceholder.qml), which sets its colour.
Spinner {}
