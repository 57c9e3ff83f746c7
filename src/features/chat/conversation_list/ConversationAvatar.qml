pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Window
import Qt5Compat.GraphicalEffects
import Ravovod

// A conversation peer's round avatar: the picture cropped to the circle when `url` is
// usable and loads (a small spinner while it loads), else the initial of `name` (a whole
// grapheme, see ConversationTexts.firstVisibleChar), or a person icon when the name has no
// usable character. `url` is expected already resolved for display (the row presenter's
// avatarUrl, or ConversationTilePresenter's rule for other callers).
Item {
    id: avatar
    objectName: "conversationAvatar"

    // The picture's address, "" for none. It and the initial go straight to the objects that
    // use them: a list row hands new ones on every reuse, and a property declared here would
    // keep a script copy of each.
    property alias url: pictureSource.address
    property string name: ""
    property real radius: 18
    // The initial's base size; 0 = the radius. Clamped to 14…22 either way.
    property real labelPixelSize: 0

    // A caller that has the initial already (a list row's presenter) sets it instead of `name`.
    property alias initial: initialText.text
    readonly property bool loaded: picture.status === Image.Ready
    readonly property bool loading: picture.status === Image.Loading

    implicitWidth: radius * 2
    implicitHeight: radius * 2
    width: radius * 2
    height: radius * 2

    // The backing circle. Under the software renderer the round picture carries it painted in
    // (one piece drawn per avatar instead of two), so it shows only until the picture is there.
    Rectangle {
        objectName: "conversationAvatarBacking"
        anchors.fill: parent
        visible: !(avatar._software && avatar.loaded)
        radius: width / 2
        color: avatar._backing
    }
    Text {
        id: initialText
        objectName: "conversationAvatarInitial"
        anchors.centerIn: parent
        visible: !avatar.loaded && !avatar.loading && text !== "?"
        text: ConversationTexts.firstVisibleChar(avatar.name)
        textFormat: Text.PlainText
        color: AppTheme.colors.onPrimaryContainer
        font.family: AppTheme.fontFamily
        font.weight: Font.Black
        font.pixelSize: Math.max(14, Math.min(22, avatar.labelPixelSize > 0 ? avatar.labelPixelSize : avatar.radius))
    }
    SidebarGlyph {
        objectName: "conversationAvatarPerson"
        anchors.centerIn: parent
        visible: !avatar.loaded && !avatar.loading && avatar.initial === "?"
        name: "person"
        size: Math.round(avatar.radius)
        color: AppTheme.colors.onPrimaryContainer
    }
    // Made only while the picture loads (a list of loaded avatars carries no spinners).
    BoundLoader {
        anchors.centerIn: parent
        width: Math.round(avatar.radius * 0.8)
        height: width
        active: avatar.loading
        visible: active
        sourceComponent: Spinner { strokeWidth: 2 }
    }
    // The software renderer draws no shader mask: there the picture comes round already, on
    // the backing circle's colour, one picture per address, colour and size that every row
    // showing it shares (RoundPictureProvider). Elsewhere the picture is masked to the circle.
    readonly property int _api: GraphicsInfo.api
    readonly property bool _software: _api === GraphicsInfo.Software
    readonly property color _backing: AppTheme.colors.primaryContainer
    RoundPictureSource {
        id: pictureSource
        graphicsApi: avatar._api
        backing: avatar._backing
    }
    Image {
        id: picture
        anchors.fill: parent
        source: pictureSource.source
        sourceSize.width: avatar._software ? Math.ceil(avatar.width * Screen.devicePixelRatio) : Math.ceil(avatar.radius * 4)
        sourceSize.height: avatar._software ? Math.ceil(avatar.height * Screen.devicePixelRatio) : Math.ceil(avatar.radius * 4)
        fillMode: Image.PreserveAspectCrop
        asynchronous: true
        cache: true
        smooth: true
        visible: avatar._software
    }
    Rectangle {
        id: mask
        anchors.fill: parent
        radius: width / 2
        visible: false
    }
    BoundLoader {
        anchors.fill: parent
        active: avatar.loaded && !avatar._software
        visible: active
        sourceComponent: OpacityMask {
            source: picture
            maskSource: mask
        }
    }
}
