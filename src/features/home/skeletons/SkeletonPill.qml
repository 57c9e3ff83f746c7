import QtQuick

// A chip-shaped placeholder: a bar 24 high with round ends, `width` wide.
SkeletonLine {
    height: 24
}
