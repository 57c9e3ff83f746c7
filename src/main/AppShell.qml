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
    function initialScreen() {
        if (["login", "toast", "confirm", "danger", "info", "loading", "appconfirm", "chat-appeal",
             "chat-appeal-review", "chat-dmpermission", "chat-dmbanned", "chat-report",
             "chat-report-blocked"].indexOf(preview) >= 0) return "login";
        if (["home", "guard"].indexOf(preview) >= 0) return "home";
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
            previewTimer.start();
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

    // Screenshot previews of the shared layers over the sign-in page.
    Timer {
        id: previewTimer
        interval: 350
        onTriggered: {
            if (shell.preview === "toast")
                ToastHelper.success(qsTr("设置已保存"), 600000);
            else if (shell.preview === "confirm")
                DialogHelper.showConfirm(qsTr("退出登录？"),
                                         qsTr("退出后需要重新登录才能继续在此窗口处理私信。"),
                                         qsTr("退出登录"), qsTr("取消"), function() {});
            else if (shell.preview === "danger")
                DialogHelper.showConfirm(qsTr("删除会话？"),
                                         qsTr("该会话及其消息将从工作台中移除，此操作无法撤销。"),
                                         qsTr("删除"), qsTr("取消"), function() {}, true);
            else if (shell.preview === "appconfirm")
                AppDialog.showConfirm(qsTr("打开新的工作区？"),
                                      qsTr("将打开一个独立登录的新窗口。"),
                                      qsTr("打开"), qsTr("取消"), false, function(result) {});
            else if (shell.preview === "info")
                DialogHelper.showInfo(qsTr("关于"), qsTr("Ravovod 客服工作台"),
                                      qsTr("知道了"));
            else if (shell.preview === "loading")
                DialogHelper.showLoading(qsTr("正在保存..."));
            else if (shell.preview === "chat-appeal" || shell.preview === "chat-appeal-review")
                ChatDialogs.showDeliveryAppeal(shell.preview === "chat-appeal"
                    ? { content: qsTr("您好！下单时输入优惠码 SAVE20 可享 8 折优惠。"),
                        sendErrorCode: 7290, failureReason: "You can't send or receive messages due to Community Guidelines violations" }
                    : { content: qsTr("加我 WhatsApp +1 555 0100，价格更优惠"),
                        sendErrorCode: 7202, sendErrorKind: "content_risk" }, function() {})
            else if (shell.preview === "chat-report" || shell.preview === "chat-report-blocked")
                ChatDialogs.showConversationReport(shell.preview === "chat-report"
                    ? { ok: true, report_url: "https://feedback.tiktok.com/report?conversation=7301",
                        notes: [qsTr("缺少消息 ID：举报页不会附带引用消息")] }
                    : { ok: true, report_url: "https://feedback.tiktok.com.example.net/report" },
                    "@@mia.shop", qsTr("陈米娅"))
            else if (shell.preview === "chat-dmpermission" || shell.preview === "chat-dmbanned")
                ChatDialogs.showDMPermissionBlocked(shell.preview === "chat-dmpermission"
                    ? { reason: "", follow_status: 0, follower_status: 1, can_message_follow_status_list: [1, 2], cached: true }
                    : { reason: qsTr("对方账号不可用"),
                        follow_status: 1, follower_status: 0, banned: true, blocked: true })
        }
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
