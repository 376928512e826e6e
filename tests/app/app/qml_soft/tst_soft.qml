import QtQuick 2.15
import QtQuick.Window 2.15
import QtTest 1.15
import Tobrin 1.0
import Tobrin.Kit 1.0
import "../../../qml/shots.js" as Shots

// The update dialog, the software settings page, the permission window and
// the main screen's permission poll, in the locale of the run, over the fake
// hub: states, requests, texts, and the folder of a verified download
// revealed (the URL captured by the harness), never the package.
Item {
    id: root
    width: 820
    height: 520

    readonly property bool english: harness.locale === "en_US"
    function text(pair) { return english ? pair[1] : pair[0] }

    Window {
        id: host
        width: 820
        height: 520
        visible: true
        color: Theme.windowColor
    }

    Component { id: dialogComponent; UpdateDialog { } }
    Component { id: pageComponent; Page_soft { width: 660; height: 460 } }
    Component { id: permissionComponent; MacPermissionWindow { } }
    Component { id: barComponent; PermissionBar { } }

    SignalSpy { id: spy }

    function lastRequest() { return BizDelegate.requests[BizDelegate.requests.length - 1] }

    TestCase {
        id: updateTest
        name: "UpdateDialog"
        when: windowShown

        function init() {
            // The recorded requests hold their callback objects, which die
            // with each test's temporary page or dialog.
            BizDelegate.requests = []
            BizDelegate.clearActions()
        }

        function makeDialog() {
            var dialog = createTemporaryObject(dialogComponent, host.contentItem, { transientParent: host })
            verify(dialog)
            return dialog
        }

        // The dialog as the main screen leaves it after reading a version
        // check's answer (its properties; the reading itself is the main
        // screen's, tested there).
        function fill(dialog, props) {
            for (var key in props)
                dialog[key] = props[key]
        }

        function test_versionRecords_data() {
            return [
                { tag: "newer", props: { status: 1, version_str: "1.8.0", promptText: "Faster OCR", url: "http://127.0.0.1/p", md5: "ab" },
                  headline: ["检测到新版本！", "New version detected!"], details: true },
                { tag: "newer, status 2", props: { status: 2, version_str: "2.0.0", promptText: "x", url: "u", md5: "m" },
                  headline: ["检测到新版本！", "New version detected!"], details: true },
                { tag: "same", props: { status: 0, version_str: "1.7.4", promptText: "Nothing new", url: "", md5: "" },
                  headline: ["当前为最新版本！不需要更新！", "Current version is up to date! No update needed!"],
                  details: false },
                { tag: "no status", props: { status: -1, version_str: "1.8.0", promptText: "?", url: "", md5: "" },
                  headline: ["检测到新版本！", "New version detected!"], details: false },
            ]
        }
        function test_versionRecords(row) {
            var dialog = makeDialog()
            fill(dialog, row.props)
            dialog.open()
            Shots.rendered(updateTest, dialog.contentItem)
            compare(dialog.status, row.props.status)
            compare(findChild(dialog.contentItem, "headline").text, text(row.headline))
            compare(findChild(dialog.contentItem, "notes").text, row.props.promptText)
            var versionLine = findChild(dialog.contentItem, "versionLine")
            compare(versionLine.visible, row.details)
            if (row.details)
                compare(versionLine.text, text(["版本号：", "Version:"]) + row.props.version_str)
            compare(findChild(dialog.contentItem, "notesTitle").visible, row.details)
            compare(findChild(dialog.contentItem, "updateButton").visible, row.details)
            compare(findChild(dialog.contentItem, "cancelButton").visible, !row.details)
            compare(dialog.downloadVisible, false)
            compare(dialog.width, Math.ceil(host.width / 2))
            if (!row.details) {
                mouseClick(findChild(dialog.contentItem, "cancelButton"))
                tryCompare(dialog, "visible", false)
            }
        }

        function test_downloadRevealsFolder() {
            var dialog = makeDialog()
            fill(dialog, { status: 1, version_str: "1.8.0", promptText: "notes",
                           url: "http://127.0.0.1:8080/pkg", md5: "0123abcd" })
            dialog.open()
            Shots.rendered(updateTest, dialog.contentItem)
            var before = BizDelegate.requests.length
            var update = findChild(dialog.contentItem, "updateButton")
            mouseClick(update)
            compare(BizDelegate.requests.length, before + 1)
            var request = lastRequest()
            compare(request[0], BizEV.CB_EV_DOWNLOAD_UPDATE_GET)
            compare(request[1], "http://127.0.0.1:8080/pkg")
            compare(request[2], "0123abcd")
            verify(!update.enabled, "one download per dialog")
            verify(dialog.downloadVisible)
            compare(dialog.downloadText, text(["下载中：", "Downloading:"]))

            var callback = request[3]
            callback.downloading(37)
            compare(dialog.downloadValue, 37)
            compare(dialog.downloadText, text(["下载中：", "Downloading:"]))
            callback.downloading(100)
            compare(dialog.downloadValue, 100)
            compare(dialog.downloadText, text(["正在验证：", "Verifying:"]))

            var opened = harness.openedUrls.length
            var path = "/tmp/pellaro data/Norvik/Pellaro/update.dmg"
            callback.success(path)
            verify(!dialog.progressVisible)
            verify(dialog.downloadText.indexOf(path) >= 0, dialog.downloadText)
            verify(dialog.downloadText.indexOf(text(["正在打开所在文件夹", "opening its folder"])) >= 0, dialog.downloadText)
            compare(harness.openedUrls.length, opened, "nothing opened before the delay")
            tryCompare(harness.openedUrls, "length", opened + 1)
            compare(harness.openedUrls[opened], "file:///tmp/pellaro data/Norvik/Pellaro")
            wait(dialog.revealDelayMs + 100)
            compare(harness.openedUrls.length, opened + 1, "the package itself is never opened")
            Shots.rendered(updateTest, dialog.contentItem)
            var image = Shots.grab(updateTest, dialog.contentItem)
            image.save(harness.artefactDir + "/update_dialog_done_" + harness.locale + ".png")
        }

        function test_downloadError() {
            var dialog = makeDialog()
            fill(dialog, { status: 1, version_str: "1.8.0", promptText: "n", url: "u", md5: "m" })
            dialog.open()
            Shots.rendered(updateTest, dialog.contentItem)
            mouseClick(findChild(dialog.contentItem, "updateButton"))
            var callback = lastRequest()[3]
            callback.downloading(12)
            var opened = harness.openedUrls.length
            var envelope = '{"errorcode":-1004,"target":"DownloadUpdate"}'
            callback.error(envelope)
            verify(!dialog.progressVisible)
            verify(dialog.downloadFailed)
            compare(dialog.downloadText, text(["下载错误：", "Download Error:"]) + envelope)
            wait(dialog.revealDelayMs + 100)
            compare(harness.openedUrls.length, opened)
        }

        function test_screenshot() {
            var dialog = makeDialog()
            fill(dialog, { status: 1, version_str: "1.8.0", promptText: "新增截图翻译；修复若干问题。 OCR faster; fixes.",
                           url: "u", md5: "m" })
            dialog.open()
            Shots.rendered(updateTest, dialog.contentItem)
            Shots.save(updateTest, dialog.contentItem, harness.artefactDir + "/update_dialog_" + harness.locale + ".png")
        }
    }

    TestCase {
        id: pageTest
        name: "SoftwarePage"
        when: windowShown

        function init() {
            // The recorded requests hold their callback objects, which die
            // with each test's temporary page or dialog.
            BizDelegate.requests = []
            BizDelegate.clearActions()
            BizDelegate.curr_dev_mode = 0
            BizDelegate.usbmic_lock = false
            BizDelegate.lang_lock = false
            BizDelegate.record_states = 0
            BizDelegate.record_time = ""
            BizDelegate.recordResult = 1
            SettingsHelper.localeWritable = true
            SettingsHelper.locale = AppInfo.locale
        }

        function makePage() {
            var page = createTemporaryObject(pageComponent, host.contentItem)
            verify(page)
            Shots.rendered(pageTest, page)
            return page
        }

        function switchOn(page) {
            var sw = findChild(page, "micSwitch")
            mouseClick(sw)
            verify(sw.checked)
        }

        function test_enablement_data() {
            return [
                { tag: "SBC", mode: 0, lock: false, sw: true, button: true },
                { tag: "USB", mode: 3, lock: false, sw: true, button: true },
                { tag: "SBC, microphone locked", mode: 0, lock: true, sw: false, button: true },
                { tag: "mSBC", mode: 1, lock: false, sw: false, button: false },
                { tag: "Bluetooth", mode: 2, lock: false, sw: false, button: false },
            ]
        }
        function test_enablement(row) {
            var page = makePage()
            BizDelegate.curr_dev_mode = row.mode
            BizDelegate.usbmic_lock = row.lock
            compare(findChild(page, "micSwitch").enabled, row.sw)
            compare(findChild(page, "recordButton").enabled, row.button)
        }

        function test_switchCalls_data() {
            return [
                { tag: "SBC", mode: 0, on: "setUsbMicMode 2" },
                { tag: "USB", mode: 3, on: "setUsbMicMode 3" },
            ]
        }
        function test_switchCalls(row) {
            BizDelegate.curr_dev_mode = row.mode
            var page = makePage()
            var note = findChild(page, "soundCardNote")
            verify(!note.visible)
            verify(!findChild(page, "recordButton").visible)
            switchOn(page)
            compare(BizDelegate.actions, [row.on])
            verify(note.visible)
            compare(note.text, text([" （开启声卡模式，语音打字等功能将不可用）",
                                     "Sound card mode enabled: Voice typing and other functions unavailable."]))
            verify(findChild(page, "recordButton").visible)
            BizDelegate.recordResult = -1
            mouseClick(findChild(page, "recordButton"))
            verify(page.message !== "")
            mouseClick(findChild(page, "micSwitch"))
            compare(BizDelegate.actions[BizDelegate.actions.length - 1], "setUsbMicMode 1")
            compare(page.message, "", "switching off clears the message")
            verify(!note.visible)
        }

        function test_recordResults_data() {
            return [
                { tag: "started", result: 1, message: ["", ""] },
                { tag: "no input", result: -1, message: ["没有可用的音频输入设备！", "No available audio input devices!"] },
                { tag: "no pellaro microphone", result: -2, message: ["没有找到pellaro麦克风！", "Pellaro microphone not found!"] },
            ]
        }
        function test_recordResults(row) {
            var page = makePage()
            switchOn(page)
            BizDelegate.clearActions()
            BizDelegate.recordResult = row.result
            var button = findChild(page, "recordButton")
            compare(button.text, text(["开始录制", "Start Record"]))
            mouseClick(button)
            compare(BizDelegate.actions, ["recordWav on"])
            verify(button.checked, "the button stays on, also after a failed start")
            compare(button.text, text(["结束录制", "Stop Record"]))
            compare(page.message, text(row.message))
            compare(findChild(page, "stateLabel").visible, page.message === "")
            mouseClick(button)
            compare(BizDelegate.actions, ["recordWav on", "recordWav off"])
            verify(!button.checked)
            compare(page.message, "")
        }

        // A recording that cannot start: recordWav("on") answered 1, then
        // the recorder's unavailable status arrives.  The button goes off as
        // after a click (the hub hears "off") and the message says why.
        function test_recordingThatCannotStart() {
            var page = makePage()
            switchOn(page)
            BizDelegate.clearActions()
            var button = findChild(page, "recordButton")
            mouseClick(button)
            verify(button.checked)
            BizDelegate.record_states = 4
            BizDelegate.record_states = 0
            verify(!button.checked)
            compare(button.text, text(["开始录制", "Start Record"]))
            compare(BizDelegate.actions, ["recordWav on", "recordWav off"])
            compare(page.message, text(["无法开始录制！", "The recording could not start!"]))
            verify(findChild(page, "messageLabel").visible)
            verify(!findChild(page, "stateLabel").visible)

            // With the button off the same status asks for nothing.
            BizDelegate.record_states = 4
            BizDelegate.record_states = 0
            compare(BizDelegate.actions.length, 2)

            // The next click starts again and clears the message.
            mouseClick(button)
            verify(button.checked)
            compare(page.message, "")
            compare(BizDelegate.actions, ["recordWav on", "recordWav off", "recordWav on"])
        }

        function test_recordStateTexts_data() {
            return [
                { tag: "0", state: 0, text: ["", ""] },
                { tag: "1", state: 1, text: ["", ""] },
                { tag: "2", state: 2, text: ["载入中", "Loading"] },
                { tag: "3", state: 3, text: ["已载入", "Loaded"] },
                { tag: "4", state: 4, text: ["开始中", "Starting"] },
                { tag: "5", state: 5, text: ["录制中", "Recording"] },
                { tag: "6", state: 6, text: ["已暂停", "Paused"] },
                { tag: "7", state: 7, text: ["完成", "Finalizing"] },
                { tag: "8", state: 8, text: ["", ""] },
            ]
        }
        function test_recordStateTexts(row) {
            var page = makePage()
            BizDelegate.record_states = row.state
            var label = findChild(page, "stateLabel")
            compare(label.text, text(row.text))
            verify(!label.visible, "hidden while the switch is off")
            switchOn(page)
            verify(label.visible)
            mouseClick(findChild(page, "micSwitch"))
            switchOn(page)
            compare(label.text, text(row.text), "the same after off and on again")
        }

        function test_recordTime() {
            var page = makePage()
            var label = findChild(page, "timeLabel")
            verify(!label.visible)
            BizDelegate.record_time = "00:00"
            verify(label.visible)
            compare(label.text, "00:00")
            BizDelegate.record_time = ""
            verify(!label.visible)
        }

        function test_micRecordingRequests() {
            var page = makePage()
            switchOn(page)
            BizDelegate.clearActions()
            var button = findChild(page, "recordButton")
            BizDelegate.mic_recording = 3
            verify(button.checked)
            compare(BizDelegate.actions, ["recordWav on"])
            BizDelegate.mic_recording = -4
            verify(!button.checked)
            compare(BizDelegate.actions, ["recordWav on", "recordWav off"])
            BizDelegate.mic_recording = 0
            compare(BizDelegate.actions.length, 2, "0 asks for nothing")
            BizDelegate.recordResult = -2
            BizDelegate.mic_recording = 5
            verify(button.checked)
            compare(page.message, text(["没有找到pellaro麦克风！", "Pellaro microphone not found!"]))
            BizDelegate.mic_recording = -1
            verify(!button.checked)
            compare(page.message, "")
        }

        function test_checkUpdate() {
            var page = makePage()
            var before = BizDelegate.requests.length
            mouseClick(findChild(page, "checkUpdateButton"))
            compare(BizDelegate.requests.length, before + 1)
            var request = lastRequest()
            compare(request[0], BizEV.CB_EV_CHECK_VERSION_POST)
            compare(request[1], "")
            compare(request[2], AppInfo.version)
            compare(findChild(page, "versionText").text, AppInfo.version)
            var reply = '{"errorcode":0,"mode":"","version":{"status":1}}'
            var t0 = Date.now()
            request[3].success(reply)
            compare(BizDelegate.notification.event, BizEV.CB_EV_CHECK_VERSION_POST)
            compare(BizDelegate.notification.data, reply)
            verify(BizDelegate.notification.t >= t0)
            var notification = BizDelegate.notification
            request[3].error('{"errorcode":-1000,"target":"CheckVersioin"}')
            compare(BizDelegate.notification, notification, "a failed check shows nothing here")
        }

        function test_language() {
            var original = AppInfo.locale
            var page = makePage()
            var box = findChild(page, "languageBox")
            compare(box.currentIndex, original === "en_US" ? 1 : 0)
            compare(SettingsHelper.localeSaves.length, 0, "nothing saved while the page is created")
            verify(box.enabled)
            BizDelegate.lang_lock = true
            verify(!box.enabled)
            BizDelegate.lang_lock = false

            spy.target = page
            spy.signalName = "restartRequested"
            spy.clear()
            var other = original === "en_US" ? 0 : 1
            var otherLocale = AppInfo.locales[other]

            // A save that does not read back: no restart, nothing changed.
            SettingsHelper.localeWritable = false
            ignoreWarning(/the language could not be saved/)
            box.currentIndex = other
            box.activated(other)
            compare(SettingsHelper.localeSaves, [otherLocale])
            compare(spy.count, 0)
            compare(AppInfo.locale, original)
            compare(box.currentIndex, other === 1 ? 0 : 1)

            SettingsHelper.localeWritable = true
            box.currentIndex = other
            box.activated(other)
            compare(SettingsHelper.localeSaves, [otherLocale, otherLocale])
            compare(spy.count, 1)
            compare(spy.signalArguments[0][0], otherLocale)
            compare(AppInfo.locale, otherLocale)

            // Choosing the current language again asks for nothing.
            box.activated(other)
            compare(spy.count, 1)

            AppInfo.locale = original
            SettingsHelper.locale = original
            SettingsHelper.localeSaves = []
        }

        function test_unknownLocale() {
            var original = AppInfo.locale
            AppInfo.locale = "fr_FR"
            var page = makePage()
            var box = findChild(page, "languageBox")
            compare(box.currentIndex, -1)
            box.activated(0)
            compare(SettingsHelper.localeSaves, ["zh_CN"])
            compare(AppInfo.locale, "zh_CN")
            AppInfo.locale = original
            SettingsHelper.locale = original
            SettingsHelper.localeSaves = []
        }

        function test_screenshot() {
            BizDelegate.record_states = 5
            BizDelegate.record_time = "01:23"
            var page = makePage()
            switchOn(page)
            mouseClick(findChild(page, "recordButton"))
            wait(400) // the switch's knob settles
            Shots.rendered(pageTest, page)
            Shots.save(pageTest, page, harness.artefactDir + "/page_soft_" + harness.locale + ".png")
            BizDelegate.recordWav("off")
        }
    }

    TestCase {
        id: permissionTest
        name: "PermissionWindow"
        when: windowShown

        function init() {
            // The recorded requests hold their callback objects, which die
            // with each test's temporary page or dialog.
            BizDelegate.requests = []
            BizDelegate.clearActions()
            BizDelegate.permissions = [true, true, true]
            BizDelegate.permission_notification = undefined
        }

        function items(window) {
            return [findChild(window.contentItem, "item1"), findChild(window.contentItem, "item2"),
                    findChild(window.contentItem, "item3")]
        }

        function test_notifications() {
            var window = createTemporaryObject(permissionComponent, null)
            verify(window)
            verify(!window.visible, "hidden at creation")
            compare(window.width, 820)
            compare(window.height, 460)
            compare(window.title, text(["权限管理", "Permission Management"]))

            BizDelegate.permission_notification = { "windowActive": false, "hasPrem": false,
                                                    "p1": true, "p2": false, "p3": true, "time": 1 }
            verify(!window.visible, "a poll result does not show the window")
            var it = items(window)
            compare([it[0].granted, it[1].granted, it[2].granted], [true, false, true])
            compare(findChild(it[1], "addButton").text, text(["添加", "Add"]))
            compare(findChild(it[0], "addButton").text, "")
            compare(findChild(it[0], "addButton").iconSource, FluentIcons.graph_Completed)

            // Not a map: nothing changes.
            var notMaps = ["text", 5, null, [true, false]]
            for (var i = 0; i < notMaps.length; ++i) {
                BizDelegate.permission_notification = notMaps[i]
                compare([it[0].granted, it[1].granted, it[2].granted], [true, false, true], String(notMaps[i]))
                verify(!window.visible)
            }

            // "windowActive" shows the window and leaves the items.
            BizDelegate.permission_notification = { "windowActive": true, "hasPrem": false, "p1": false, "time": 2 }
            tryCompare(window, "visible", true)
            compare([it[0].granted, it[1].granted, it[2].granted], [true, false, true])

            // Its close button hides it; the object stays.
            mouseClick(findChild(window.contentItem, "closeButton"))
            tryCompare(window, "visible", false)
        }

        function test_itemVersusButtonClicks() {
            var window = createTemporaryObject(permissionComponent, null)
            BizDelegate.permission_notification = { "windowActive": true, "time": 3 }
            tryCompare(window, "visible", true)
            Shots.rendered(permissionTest, window.contentItem)
            var screen = window.screen
            compare(String(screen.currentPicture), "qrc:/qt/qml/Tobrin/res/imgs/prem_1.png")
            var it = items(window)
            mouseClick(it[2], 20, 80)
            compare(String(screen.currentPicture), "qrc:/qt/qml/Tobrin/res/imgs/prem_3.png")
            compare(BizDelegate.actions, [], "a click on the item requests nothing")

            mouseClick(findChild(it[1], "addButton"))
            compare(BizDelegate.actions, ["requestPremission 2"])
            compare(String(screen.currentPicture), "qrc:/qt/qml/Tobrin/res/imgs/prem_3.png")
            var hint = findChild(window.contentItem, "hint")
            verify(hint.visible)
            verify(hint.text.indexOf("BlueZ") >= 0, hint.text)

            mouseClick(findChild(it[0], "addButton"))
            compare(BizDelegate.actions, ["requestPremission 2", "requestPremission 1"])
            verify(hint.text.indexOf("XTest") >= 0, hint.text)
            // For the picture: two present, Bluetooth missing.
            BizDelegate.permission_notification = { "windowActive": false, "p1": true, "p2": false, "p3": true, "time": 4 }
            Shots.rendered(permissionTest, window.contentItem)
            Shots.save(permissionTest, window.contentItem, harness.artefactDir + "/permission_window_" + harness.locale + ".png")
            window.close()
        }

        function test_pollShowsBarUntilAllPresent() {
            var window = createTemporaryObject(permissionComponent, null)
            BizDelegate.permissions = [true, false, true]
            var bar = createTemporaryObject(barComponent, host.contentItem, { interval: 40 })
            verify(!bar.visible, "hidden before the first tick")
            tryCompare(bar, "visible", true)
            compare(bar.polling, true)
            var n = BizDelegate.permission_notification
            compare(n.windowActive, false)
            compare(n.hasPrem, false)
            compare([n.p1, n.p2, n.p3], [true, false, true])
            compare(findChild(bar, "barText").text, text(["系统未授权完整权限，部分功能可能无法使用！",
                "The system has not been authorized for full permissions, so some functions may not be available!"]))
            Shots.rendered(permissionTest, bar)
            Shots.save(permissionTest, bar, harness.artefactDir + "/permission_bar_" + harness.locale + ".png")

            // The bar's button brings the permission window.
            mouseClick(findChild(bar, "authorizeButton"))
            tryCompare(window, "visible", true)
            compare(BizDelegate.permission_notification.windowActive, true)

            BizDelegate.permissions = [true, true, true]
            tryCompare(bar, "polling", false)
            verify(!bar.visible)
            compare(BizDelegate.permission_notification.hasPrem, true)
            var checks = BizDelegate.actions.length
            wait(200)
            compare(BizDelegate.actions.length, checks, "the poll stopped for good")
            window.close()
        }

        function test_allPresentAtFirstTick() {
            var window = createTemporaryObject(permissionComponent, null)
            var bar = createTemporaryObject(barComponent, host.contentItem, { interval: 40 })
            tryCompare(bar, "polling", false)
            verify(!bar.visible)
            compare(BizDelegate.actions, ["checkPremission 1", "checkPremission 2", "checkPremission 3"])
            compare(BizDelegate.permission_notification.windowActive, false)
            compare(BizDelegate.permission_notification.hasPrem, true)
            verify(!window.visible, "the window is not asked to appear")
        }
    }
}
