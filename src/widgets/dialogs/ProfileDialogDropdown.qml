pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Ravovod

// A drop-down of the preferences tab: `options` is a list of {value, label}; `value` is
// the chosen value; `chosen(value)` reports the operator's choice (an empty one is ignored).
ComboBox {
    id: box

    property var options: []
    property string value: ""
    signal chosen(string value)

    model: options
    textRole: "label"
    valueRole: "value"
    currentIndex: {
        for (let i = 0; i < options.length; ++i)
            if (options[i].value === value) return i;
        return -1;
    }
    implicitHeight: 40
    font.family: AppTheme.fontFamily
    font.pixelSize: 14
    onActivated: (index) => {
        const v = index >= 0 && index < options.length ? options[index].value : "";
        if (v) box.chosen(v);
    }

    background: Rectangle {
        radius: 10
        color: AppTheme.workstation.inputFillColor
        border.width: box.activeFocus ? 2 : 1
        border.color: box.activeFocus ? AppTheme.workstation.inputFocusBorderColor : AppTheme.workstation.inputBorderColor
    }
    contentItem: Text {
        leftPadding: 12
        rightPadding: 8
        text: box.displayText
        color: AppTheme.colors.onSurface
        font: box.font
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        textFormat: Text.PlainText
    }
    indicator: ProfileDialogIcon {
        x: box.width - width - 10
        y: (box.height - height) / 2
        name: box.popup.visible ? "arrow_up" : "arrow_down"
        size: 16
        color: AppTheme.colors.onSurfaceVariant
    }
    delegate: ItemDelegate {
        id: option
        required property var modelData
        required property int index
        width: box.width
        height: 36
        highlighted: box.highlightedIndex === option.index
        contentItem: Text {
            text: option.modelData.label
            color: option.modelData.value === box.value ? AppTheme.colors.primary : AppTheme.colors.onSurface
            font.family: AppTheme.fontFamily
            font.pixelSize: 14
            font.weight: option.modelData.value === box.value ? Font.DemiBold : Font.Normal
            verticalAlignment: Text.AlignVCenter
            textFormat: Text.PlainText
        }
        background: Rectangle {
            color: option.highlighted ? AppTheme.withAlpha(AppTheme.colors.primary, 0.1) : "transparent"
        }
    }
    popup: Popup {
        y: box.height + 4
        width: box.width
        padding: 4
        implicitHeight: Math.min(contentItem.implicitHeight + 8, 280)
        contentItem: ListView {
            clip: true
            implicitHeight: contentHeight
            model: box.popup.visible ? box.delegateModel : null
            currentIndex: box.highlightedIndex
        }
        background: Rectangle {
            radius: 10
            color: AppTheme.colors.surface
            border.width: 1
            border.color: AppTheme.withAlpha(AppTheme.colors.outline, 0.3)
        }
    }
}
