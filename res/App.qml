import QtQuick 2.15
import Tobrin 1.0
import Tobrin.Kit 1.0

// The root of the user interface: theme, the tables many screens share, the
// window routes and the windows that exist from the start.
QtObject {
    id: app

    // A later start of the program, reported by the program's single-instance
    // guard (which ends that start before it loads any of this): the main
    // window comes forward.
    signal activated()

    // The word-selection popup: not a route, one instance made at start.
    property var huaciToolWindow: null
    // A new screenshot overlay for every pulse of the OCR shortcut.
    property ScreenshotLauncher screenshotLauncher: ScreenshotLauncher {}

    readonly property var languageTable: [
        { "name": qsTr("中文"), "code": "zh_cn", "attach": "mandarin", "transCode": "cn" },
        { "name": qsTr("英语"), "code": "en_us", "attach": "mandarin", "transCode": "en" },
        { "name": qsTr("广东话"), "code": "zh_cn", "attach": "cantonese", "transCode": "cn" },
        { "name": qsTr("上海话"), "code": "zh_cn", "attach": "shanghainese", "transCode": "cn" },
        { "name": qsTr("闽南话"), "code": "zh_cn", "attach": "minnanese", "transCode": "cn" },
        { "name": qsTr("俄语"), "code": "ru-ru", "attach": "mandarin", "transCode": "ru" },
        { "name": qsTr("日语"), "code": "ja_jp", "attach": "mandarin", "transCode": "ja" },
        { "name": qsTr("韩语"), "code": "ko_kr", "attach": "mandarin", "transCode": "ko" },
        { "name": qsTr("泰语"), "code": "th_TH", "attach": "mandarin", "transCode": "th" },
        { "name": qsTr("越南语"), "code": "vi_VN", "attach": "mandarin", "transCode": "vi" }
    ]

    // -207 and -208 have no text on purpose: the prize draw handles them.
    readonly property var errorTable: ({
        "code-1": qsTr("未知错误"),
        "code-200": qsTr("Url参数错误"),
        "code-201": qsTr("请求参数错误"),
        "code-202": qsTr("设备不存在"),
        "code-203": qsTr("数据库错误"),
        "code-204": qsTr("用户不存在"),
        "code-205": qsTr("用户已经存在"),
        "code-206": qsTr("短信验证码无效"),
        "code-209": qsTr("手机号不存在"),
        "code-210": qsTr("手机号已注册"),
        "code-211": qsTr("Email不存在"),
        "code-212": qsTr("Email已注册"),
        "code-213": qsTr("图形验证码不正确"),
        "code-214": qsTr("短信验证码不正确"),
        "code-215": qsTr("该App标题已存在"),
        "code-216": qsTr("该用户新增加的App数量已超过系统限制"),
        "code-1000": qsTr("网络错误"),
        "code-1001": qsTr("解析错误"),
        "code-1002": qsTr("数据错误"),
        "code-1003": qsTr("解密错误"),
        "code-1004": qsTr("下载错误"),
        "code-1005": qsTr("验权错误")
    })

    readonly property var routes: ({
        "/": Resolver.toUrl("res/MainWindow.qml"),
        "/iat": Resolver.toUrl("res/IatWindow.qml"),
        "/screenshot": Resolver.toUrl("res/ScreenshotWindow.qml"),
        "/ocr": Resolver.toUrl("res/OcrWindow.qml"),
        "/prem": Resolver.toUrl("res/MacPermissionWindow.qml")
    })

    // The window of route "/", or null before it exists.
    function mainWindow() {
        return WindowRouter.findWindow("/")
    }

    // Shows the main window, creating it again if it is gone.
    function showMainWindow() {
        var window = mainWindow()
        if (!window)
            window = WindowRouter.navigate("/")
        if (!window)
            return
        window.show()
        window.raise()
        window.requestActivate()
    }

    onActivated: showMainWindow()

    // The chosen theme survives a restart.
    property Connections themeWatch: Connections {
        target: Theme
        function onDarkChanged() {
            SettingsHelper.saveDarkMode(Theme.dark)
        }
    }

    Component.onCompleted: {
        Theme.accentColor = Colors.blue2

        var languages = languageTable.slice()
        AppInfo.recg_Lang_list = languages
        // The library keeps the names in the user interface's language.
        SettingsHelper.setConfig("languageList", JSON.stringify(languages))
        AppInfo.error_info_code = errorTable

        WindowRouter.windowIcon = Resolver.toUrl("logo_win.png")
        Theme.dark = SettingsHelper.getDarkMode() ? true : false
        WindowRouter.routes = routes

        var main = WindowRouter.navigate("/")
        if (main && main.visible) {
            hiddenWindowsAfterFirstFrame.target = main
            hiddenWindowsTimer.start()
        } else {
            Qt.callLater(makeHiddenWindows)
        }
    }

    // The windows that start hidden are made once the main window's first
    // frame is on its way: the first screen does not wait for them.
    function makeHiddenWindows() {
        hiddenWindowsAfterFirstFrame.target = null
        hiddenWindowsTimer.stop()
        if (hiddenWindowsMade)
            return
        hiddenWindowsMade = true
        WindowRouter.navigate("/iat")
        WindowRouter.navigate("/ocr")
        // Hidden until the main screen's permission bar asks for it.
        WindowRouter.navigate("/prem")

        var huaci = Qt.createComponent(Resolver.toUrl("res/HuaciToolWindow.qml"))
        if (huaci.status === Component.Ready) {
            huaciToolWindow = huaci.createObject(null, { "visible": false })
            WindowRouter.adopt(huaciToolWindow)
        } else {
            console.warn("App: no word-selection popup:", huaci.errorString())
        }
    }
    property bool hiddenWindowsMade: false
    // afterAnimating comes on this thread just before the first frame is
    // handed to the render thread; the windows are made right after that, while
    // it renders.  A main window hidden before its first frame (a start at
    // login) lets them be made at once, and one that never draws (no exposure)
    // only delays them a little.
    readonly property int hiddenWindowsLatestMs: 2000
    property Connections hiddenWindowsAfterFirstFrame: Connections {
        target: null
        ignoreUnknownSignals: true
        function onAfterAnimating() {
            Qt.callLater(app.makeHiddenWindows)
        }
        function onVisibleChanged() {
            if (hiddenWindowsAfterFirstFrame.target && !hiddenWindowsAfterFirstFrame.target.visible)
                Qt.callLater(app.makeHiddenWindows)
        }
    }
    property Timer hiddenWindowsTimer: Timer {
        interval: app.hiddenWindowsLatestMs
        onTriggered: app.makeHiddenWindows()
    }
}
