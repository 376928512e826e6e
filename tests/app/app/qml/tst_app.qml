import QtQuick 2.15
import QtQuick.Window 2.15
import QtTest 1.15
import Qt.labs.platform 1.1 as Platform
import Tobrin 1.0
import Tobrin.Kit 1.0
import "../../../qml/shots.js" as Shots

// The root document and the main window in the locale of the run: the
// tables, the routes, the theme's persistence, bringing the window forward,
// the tray menu and its update check, and closing.
Item {
    id: root
    width: 100
    height: 100

    property var app: null
    property bool darkAtStart: false
    readonly property bool english: harness.locale === "en_US"

    readonly property var expectedLanguages: [
        ["中文", "Chinese", "zh_cn", "mandarin", "cn"],
        ["英语", "English", "en_us", "mandarin", "en"],
        ["广东话", "Cantonese", "zh_cn", "cantonese", "cn"],
        ["上海话", "Shanghainese", "zh_cn", "shanghainese", "cn"],
        ["闽南话", "Minnanese", "zh_cn", "minnanese", "cn"],
        ["俄语", "Russian", "ru-ru", "mandarin", "ru"],
        ["日语", "Japanese", "ja_jp", "mandarin", "ja"],
        ["韩语", "Korean", "ko_kr", "mandarin", "ko"],
        ["泰语", "Thai", "th_TH", "mandarin", "th"],
        ["越南语", "Vietnamese", "vi_VN", "mandarin", "vi"]
    ]

    readonly property var expectedErrors: ({
        "code-1": ["未知错误", "Unknown Error"],
        "code-200": ["Url参数错误", "Invalid URL Parameter"],
        "code-201": ["请求参数错误", "Invalid Request Parameter"],
        "code-202": ["设备不存在", "Device Not Found"],
        "code-203": ["数据库错误", "Database Error"],
        "code-204": ["用户不存在", "User Not Found"],
        "code-205": ["用户已经存在", "User Already Exists"],
        "code-206": ["短信验证码无效", "Invalid SMS Verification Code"],
        "code-209": ["手机号不存在", "The mobile phone number does not exist"],
        "code-210": ["手机号已注册", "The mobile phone number has been registered"],
        "code-211": ["Email不存在", "The email does not exist"],
        "code-212": ["Email已注册", "The email has been registered"],
        "code-213": ["图形验证码不正确", "The graphic verification code is incorrect"],
        "code-214": ["短信验证码不正确", "The SMS verification code is incorrect"],
        "code-215": ["该App标题已存在", "The app title already exists."],
        "code-216": ["该用户新增加的App数量已超过系统限制",
                     "The number of newly added apps for this user has exceeded the system limit."],
        "code-1000": ["网络错误", "Network Error"],
        "code-1001": ["解析错误", "Parsing Error"],
        "code-1002": ["数据错误", "Data Error"],
        "code-1003": ["解密错误", "Decryption Error"],
        "code-1004": ["下载错误", "Download Error"],
        "code-1005": ["验权错误", "Auth Error"]
    })

    function text(pair) { return english ? pair[1] : pair[0] }

    TestCase {
        id: test
        name: "RootAndMainWindow"
        when: windowShown

        function initTestCase() {
            SettingsHelper.darkMode = 1
            var component = Qt.createComponent("qrc:/qt/qml/Tobrin/res/App.qml")
            compare(component.status, Component.Ready, component.errorString())
            app = component.createObject(null)
            verify(app)
            tryVerify(function () { return mainWindow() && mainWindow().visible })
            Shots.rendered(test, mainWindow().contentItem)
            darkAtStart = Theme.dark
        }

        function mainWindow() { return WindowRouter.findWindow("/") }

        function test_languageTable() {
            var list = AppInfo.recg_Lang_list
            compare(list.length, 10)
            for (var i = 0; i < 10; ++i) {
                var row = expectedLanguages[i]
                compare(list[i].name, english ? row[1] : row[0], "name " + i)
                compare(list[i].code, row[2], "code " + i)
                compare(list[i].attach, row[3], "attach " + i)
                compare(list[i].transCode, row[4], "transCode " + i)
            }
        }

        function test_languageListPushedOnce() {
            var pushes = SettingsHelper.configs.filter(function (c) { return c[0] === "languageList" })
            compare(pushes.length, 1)
            compare(pushes[0][2], 0, "the two-argument form")
            var pushed = JSON.parse(pushes[0][1])
            compare(pushed.length, 10)
            compare(pushed[0].name, english ? "Chinese" : "中文")
            for (var i = 0; i < 10; ++i) {
                compare(Object.keys(pushed[i]).sort(), ["attach", "code", "name", "transCode"])
                compare(pushed[i], AppInfo.recg_Lang_list[i])
            }
        }

        function test_errorTable() {
            var table = AppInfo.error_info_code
            compare(Object.keys(table).sort(), Object.keys(expectedErrors).sort())
            for (var key in expectedErrors)
                compare(table[key], text(expectedErrors[key]), key)
            verify(table["code-207"] === undefined)
            verify(table["code-208"] === undefined)
        }

        function test_themeAndRoutes() {
            compare(String(Theme.primaryColor), "#1161ea")
            verify(darkAtStart, "dark mode read from the settings")
            compare(String(WindowRouter.windowIcon), "qrc:/qt/qml/Tobrin/logo_win.png")
            var routes = WindowRouter.routes
            compare(String(routes["/"]), "qrc:/qt/qml/Tobrin/res/MainWindow.qml")
            compare(String(routes["/iat"]), "qrc:/qt/qml/Tobrin/res/IatWindow.qml")
            compare(String(routes["/ocr"]), "qrc:/qt/qml/Tobrin/res/OcrWindow.qml")
            compare(String(routes["/screenshot"]), "qrc:/qt/qml/Tobrin/res/ScreenshotWindow.qml")
        }

        function test_darkModeSaved() {
            var saves = SettingsHelper.darkModeSaves.length
            Theme.dark = false
            compare(SettingsHelper.darkModeSaves.length, saves + 1)
            compare(SettingsHelper.darkMode, 0)
            Theme.dark = true
            compare(SettingsHelper.darkMode, 1)
            // The next start begins with the saved mode.
            Theme.dark = false
            compare(SettingsHelper.getDarkMode(), 0)
        }

        function test_mainWindowShape() {
            var w = mainWindow()
            compare(w.width, 820)
            compare(w.height, 520)
            compare(w.minimumWidth, 820)
            compare(w.maximumWidth, 820)
            compare(w.minimumHeight, 520)
            compare(w.maximumHeight, 520)
            verify(w.flags & Qt.FramelessWindowHint)
            verify(w.fitsAppBarWindows)
            compare(w.launchMode, WindowRouter.singleInstance)
            compare(w.title, "Pellaro")
            // Opening "/" again brings the same window forward.
            w.hide()
            compare(WindowRouter.navigate("/"), w)
            verify(w.visible)
            compare(WindowRouter.liveWindows().filter(function (x) { return x.route === "/" }).length, 1)
        }

        // The permission window exists from the start, hidden, on Linux too.
        function test_permissionWindowMadeHidden() {
            compare(String(WindowRouter.routes["/prem"]), "qrc:/qt/qml/Tobrin/res/MacPermissionWindow.qml")
            var w = WindowRouter.findWindow("/prem")
            verify(w)
            verify(!w.visible)
        }

        // The OCR window and the word-selection popup exist from the start, hidden.
        function test_toolWindowsMadeHidden() {
            var ocr = WindowRouter.findWindow("/ocr")
            verify(ocr)
            verify(!ocr.visible)
            verify(app.huaciToolWindow)
            verify(!app.huaciToolWindow.visible)
            verify(app.screenshotLauncher)
        }

        function test_activateWindowPulse() {
            var w = mainWindow()
            w.hide()
            verify(!w.visible)
            var before = BizDelegate.activations
            BizDelegate.main_activate_window = !BizDelegate.main_activate_window
            verify(w.visible)
            compare(BizDelegate.activations, before + 1)
            tryVerify(function () { return w.active }, 5000, "the window manager gave it the focus")
            // A pulse carries no state: the next change shows it again.
            w.hide()
            BizDelegate.main_activate_window = !BizDelegate.main_activate_window
            verify(w.visible)
        }

        // After the window's own minimise button, each way back restores it.
        function test_restoreFromMinimised_data() {
            return [
                { tag: "tray click", restore: function (w) { w.tray.activated(Platform.SystemTrayIcon.Trigger) } },
                { tag: "tray open item", restore: function (w) { w.trayMenu.items[0].triggered() } },
                { tag: "AI key pulse", restore: function (w) {
                    BizDelegate.main_activate_window = !BizDelegate.main_activate_window } }
            ]
        }
        function test_restoreFromMinimised(data) {
            var w = mainWindow()
            w.show()
            w.raise()
            w.requestActivate()
            tryVerify(function () { return w.active }, 5000)
            var minimise = findChild(w.contentItem, "minimizeButton")
            verify(minimise, "the main screen's minimise button")
            minimise.clicked()
            tryVerify(function () { return w.visibility === Window.Minimized }, 5000, "minimised")
            data.restore(w)
            tryVerify(function () { return w.visibility !== Window.Minimized && w.visible }, 5000, "restored")
            tryVerify(function () { return w.active }, 5000, "and given the focus")
        }

        function test_starterActivationShowsHiddenWindow() {
            var w = mainWindow()
            BizDelegate.notification = { "event": BizEV.CB_EV_AUTO_BOOT, "isAutoStart": true, "t": Date.now() }
            verify(!w.visible, "hidden at a start at login")
            app.activated()
            verify(w.visible)
            tryVerify(function () { return w.active }, 5000)
        }

        function test_trayMenu() {
            var w = mainWindow()
            var tray = w.tray
            // On a loaded machine trayer may take the tray a moment late.
            tryVerify(function () { return tray.visible }, 10000)
            compare(tray.tooltip, "Pellaro")
            compare(String(tray.iconSource), "qrc:/qt/qml/Tobrin/logo_win.png")
            verify(harness.trayHostPresent(), "trayer hosts the tray")
            verify(tray.available)
            // The icon was set before the tray was shown.
            compare(harness.messagesContaining("No Icon set"), [])
            // Setting it failed nowhere, not even now and then.
            compare(harness.messagesContaining("the tray icon"), [])
            compare(harness.messagesContaining("QQuickPlatformIcon"), [])

            var items = w.trayMenu.items
            compare(items.length, 5)
            var expected = [
                { name: "openItem", text: ["打开主页", "Open Tobrin"] },
                { name: "checkUpdateItem", text: ["检查更新", "Check Update"] },
                { name: "autoStartItem", text: ["开机自动启动", "Auto-start on boot"] },
                { name: "", text: null },
                { name: "quitItem", text: ["退出", "Quit"] }
            ]
            for (var i = 0; i < 5; ++i) {
                if (expected[i].text === null) {
                    verify(items[i].separator, "separator")
                    continue
                }
                compare(items[i].objectName, expected[i].name)
                compare(items[i].text, text(expected[i].text))
                verify(items[i].enabled)
            }
            verify(items[2].checkable)
            compare(String(items[4].shortcut), "Ctrl+Q")
        }

        function test_trayAutoStart() {
            var w = mainWindow()
            var item = w.trayMenu.items[2]
            SettingsHelper.autoRun = true
            w.trayMenu.aboutToShow()
            verify(item.checked)
            item.toggle()
            item.triggered()
            compare(SettingsHelper.autoRun, false)
            item.toggle()
            item.triggered()
            compare(SettingsHelper.autoRun, true)
        }

        function test_trayOpenAndTrigger() {
            var w = mainWindow()
            w.hide()
            w.trayMenu.items[0].triggered()
            verify(w.visible)
            w.hide()
            // The context-menu activation only opens the menu.
            w.tray.activated(Platform.SystemTrayIcon.Context)
            verify(!w.visible)
            w.tray.activated(Platform.SystemTrayIcon.Trigger)
            verify(w.visible)
        }

        // Through the X server: trayer embeds the icon, a right click opens
        // the menu (saved as an artefact), a left click brings the window.
        function test_trayThroughX11() {
            var w = mainWindow()
            var tray = w.tray
            tryVerify(function () { return tray.geometry.width > 0 }, 15000, "the host embedded the icon")
            var cx = tray.geometry.x + tray.geometry.width / 2
            var cy = tray.geometry.y + tray.geometry.height / 2

            var shown = 0
            var onShow = function () { ++shown }
            w.trayMenu.aboutToShow.connect(onShow)
            verify(harness.xClick(cx, cy, 3))
            tryVerify(function () { return shown === 1 }, 5000, "the menu opened")
            wait(300)
            verify(harness.saveScreen(harness.artefactDir + "/tray_menu_" + harness.locale + ".png"))
            verify(harness.xKey("Escape"))
            w.trayMenu.aboutToShow.disconnect(onShow)

            w.hide()
            verify(harness.xClick(cx, cy, 1))
            tryVerify(function () { return w.visible }, 5000, "a left click shows the window")
        }

        function test_trayUpdateCheck() {
            var w = mainWindow()
            w.hide()
            var before = BizDelegate.requests.length
            w.trayMenu.items[1].triggered()
            verify(w.visible)
            compare(BizDelegate.requests.length, before + 1)
            var request = BizDelegate.requests[before]
            compare(request[0], BizEV.CB_EV_CHECK_VERSION_POST)
            compare(request[1], "")
            compare(request[2], AppInfo.version)
            var callback = request[3]
            verify(callback)

            var start = Date.now()
            callback.success("{\"version\":\"9.9.9\"}")
            var n = BizDelegate.notification
            compare(n.event, BizEV.CB_EV_CHECK_VERSION_POST)
            compare(n.data, "{\"version\":\"9.9.9\"}")
            verify(n.t >= start && n.t <= Date.now())
            // Failures report nothing here.
            callback.error("{\"errorcode\":-1000}")
            compare(BizDelegate.notification.data, "{\"version\":\"9.9.9\"}")
            // The same callback serves the next check.
            w.trayMenu.items[1].triggered()
            compare(BizDelegate.requests[before + 1][3], callback)
            // The reply opened the (modal) update dialog: close it, as a
            // user would, before the next test.
            var screen = findChild(w.contentItem, "mainScreen")
            verify(screen)
            compare(screen.lastDialog.name, "UpdateDialog")
            screen.closeDialog("UpdateDialog")
        }

        function test_y_screenshot() {
            var w = mainWindow()
            // The test before hid the window and had the tray show it again at
            // once, which openbox may still hold as withdrawn: shown anew once
            // the hide has gone through, the window is mapped, active and drawn.
            w.hide()
            wait(500)
            w.show()
            w.raise()
            w.requestActivate()
            tryVerify(function () { return w.active }, 15000, "the main window is mapped and active")
            var image = Shots.grab(test, w.contentItem)
            compare(image.width, 820)
            compare(image.height, 520)
            image.save(harness.artefactDir + "/main_window_" + harness.locale + ".png")
        }

        // Last: they end the windows.  A test engine only reports Qt.exit.
        function test_z_closeAndQuitEndProgram() {
            compare(harness.exitCodes.length, 0)
            mainWindow().close()
            compare(harness.exitCodes, [0])
            tryVerify(function () { return WindowRouter.findWindow("/") === null })

            var w = WindowRouter.navigate("/")
            verify(w)
            w.trayMenu.items[4].triggered()
            compare(harness.exitCodes, [0, 0])
            tryVerify(function () { return WindowRouter.findWindow("/") === null })
        }
    }
}
