import QtQuick
import QtQuick.Controls
import Ravovod

// The window's application shell: the theme and title follow the theme and locale
// holders; the page stack starts with the splash; the toast and dialog layers sit above
// every page.
Item {
    id: shell
    objectName: "appShell"

    readonly property ZirAdaDAVov root: WindowContext.root
    readonly property string preview: root ? root.previewScreen : ""

    Binding {
        target: AppTheme
        property: "mode"
        value: shell.root ? shell.root.themeMode : "system"
    }

    function screenFor(name) {
        return shell.root ? shell.root.screenUrl(name) : "";
    }
    // The previews shown over the sign-in page.
    readonly property var _loginPreviews: ["login", "toast", "confirm", "danger", "info", "loading", "appconfirm",
                                           "chat-appeal", "chat-appeal-review", "chat-dmpermission", "chat-dmbanned",
                                           "chat-report", "chat-report-blocked"]
    function initialScreen() {
        if (shell._loginPreviews.indexOf(preview) >= 0) return "login";
        if (preview === "home" || preview === "guard") return "home";
        // Previews of one state of a page: "login-<state>" and "home-<state>"; the page
        // itself reads the state from root.previewScreen and opens it.
        if (preview.startsWith("login-")) return "login";
        if (preview.startsWith("home-")) return "home";
        return "splash";
    }

    // Under the software renderer (a machine without a GPU) every frame of a full-window
    // cross-fade paints both pages over the whole window: there pages change at once.
    readonly property bool crossFades: GraphicsInfo.api !== GraphicsInfo.Software

    StackView {
        id: navigator
        objectName: "appNavigator"
        anchors.fill: parent

        replaceEnter: shell.crossFades ? fadeIn : null
        replaceExit: shell.crossFades ? fadeOut : null

        Transition {
            id: fadeIn
            NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 600; easing.type: Easing.InOutQuad }
        }
        Transition {
            id: fadeOut
            NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 600; easing.type: Easing.InOutQuad }
        }

        Component.onCompleted: {
            const name = shell.initialScreen();
            // The splash, the page of an ordinary start, is small and shown at once: the
            // window has no page to keep up meanwhile.
            shell.show(name, name === "splash" ? { hold: shell.preview === "splash" } : {}, false, name === "splash");
            AppNavigator.setCurrentScreen(name);
            if (shell.preview !== "login" && shell._loginPreviews.indexOf(shell.preview) >= 0)
                shellPreviews.source = "qrc:/qt/qml/Ravovod/main/ShellPreviews.qml";
        }
    }

    // Pages are read and compiled on the loader's thread, then made a slice per turn
    // between frames, then put on the stack: reading the home page's hundred files or making
    // its items (their texts' fonts first used) in one go would hold the window still for a
    // moment. Only the latest request counts; an older one finishing later is dropped.
    property int _showSerial: 0
    // Pages made here, not by the stack: the stack does not destroy them when they leave it.
    property var _madePages: []
    function show(name, properties, replaceAll, atOnce) {
        const url = shell.screenFor(name);
        if (!url || url.toString() === "") return false;
        const serial = ++shell._showSerial;
        const component = Qt.createComponent(url, atOnce ? Component.PreferSynchronous : Component.Asynchronous);
        const put = function(page) {
            if (replaceAll) navigator.replace(null, page, properties);
            else navigator.push(page, properties, StackView.Immediate);
        };
        const make = function() {
            // The shell may be gone by the time the page is read (its window closed).
            if (!shell || serial !== shell._showSerial) return;
            if (component.status === Component.Error) {
                console.warn(component.errorString());
                return;
            }
            if (component.status !== Component.Ready) return;
            if (atOnce) {
                put(component);
                return;
            }
            // Made at the stack's size (its texts laid out once), unseen and closed to input
            // until it is put on the stack.
            const incubator = component.incubateObject(navigator, Object.assign({
                width: navigator.width, height: navigator.height, opacity: 0, enabled: false
            }, properties || {}), Qt.Asynchronous);
            const placed = function() {
                if (incubator.status === Component.Error) {
                    console.warn(component.errorString());
                    return;
                }
                if (incubator.status !== Component.Ready) return;
                const page = incubator.object;
                if (!shell || serial !== shell._showSerial) {
                    page.destroy();
                    return;
                }
                page.width = Qt.binding(function() { return navigator.width; });
                page.height = Qt.binding(function() { return navigator.height; });
                page.opacity = 1;
                page.enabled = true;
                shell._madePages.push(page);
                put(page);
                shell._dropLeftPages();
            };
            if (incubator.status === Component.Loading) incubator.onStatusChanged = placed;
            else placed();
        };
        if (component.status === Component.Loading) component.statusChanged.connect(make);
        else make();
        return true;
    }
    // Made pages that left the stack, once its transition is over.
    function _dropLeftPages() {
        if (navigator.busy) return;
        const kept = [];
        for (const page of shell._madePages) {
            if (navigator.find(function(item) { return item === page; }) !== null) kept.push(page);
            else page.destroy();
        }
        shell._madePages = kept;
    }
    Connections {
        target: navigator
        function onBusyChanged() { shell._dropLeftPages(); }
    }
    // Screens read ahead on request, held so that they stay read.
    property var _prepared: ({})
    function prepare(name) {
        if (shell._prepared[name]) return;
        const url = shell.screenFor(name);
        if (!url || url.toString() === "") return;
        shell._prepared[name] = Qt.createComponent(url, Component.Asynchronous);
    }

    Connections {
        target: AppNavigator
        function onReplaceAllRequested(screen, properties) {
            if (shell.show(screen, properties, true)) AppNavigator.setCurrentScreen(screen);
        }
        function onPrepareRequested(screen) { shell.prepare(screen); }
    }

    // Screenshot previews of the shared layers over the sign-in page (ShellPreviews.qml):
    // loaded by its address only for such a preview, as builds without the previews lack it.
    // Read on the loader's thread: loaded at once, it would wait there behind the first page.
    Loader {
        id: shellPreviews
        asynchronous: true
    }

    ToastOverlay {
        anchors.fill: parent
        z: 2
    }
    DialogOverlay {
        anchors.fill: parent
        z: 1
    }
}
