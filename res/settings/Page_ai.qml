import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import QtQuick.Window 2.15
import Tobrin 1.0
import Tobrin.Kit 1.0
import "qrc:/qt/qml/Tobrin/res/components" as Own

// Page_ai: the AI settings of the main screen (route "/ai").  Every choice is
// stored at once through SettingsHelper; the start values are only read.  The
// page also holds a loader for an overlay of its own on the hub's
// screenshot_activate_window pulse; in the program the root UI's launcher
// makes the overlay (it exists whether or not this page was ever shown), so
// the page's loader only runs when it is given a source.
Item {
    id: page
    objectName: "page_ai"

    // An overlay this page opens itself on the pulse; empty: the root UI's
    // launcher opens the program's overlay.
    property url screenshotSource
    // Makes each overlay's screen picture address unique; the first gets 2.
    property int imageCounter: 1
    readonly property alias overlayLoader: overlayLoader
    readonly property alias linkDialog: linkDialog
    readonly property alias promptDialog: promptDialog

    readonly property int coinNotEnoughEvent: BizEV.CB_EV_COIN_NOT_ENOUGH
    readonly property var voiceModes: ["typing", "trans", "search"]

    function raiseCoinNotice() {
        BizDelegate.postNotice(page.coinNotEnoughEvent)
    }

    // Without coins a feature may not be switched on; switching off always
    // reaches the hub, so a running feature can be stopped.
    function wordSelectionToggled(on) {
        if (on && BizDelegate.coin <= 0) {
            wordSwitch.checked = false
            raiseCoinNotice()
            return
        }
        BizDelegate.switchWordSelectionTrans(on)
    }

    function ocrToggled(on) {
        if (on && BizDelegate.coin <= 0) {
            ocrSwitch.checked = false
            raiseCoinNotice()
            return
        }
        var ok = BizDelegate.switchOcrTrans(on)
        if (on && !ok) {
            // A shortcut that did not register must not look switched on.
            ocrSwitch.checked = false
            promptDialog.open()
        }
    }

    function shortcutAccepted() {
        BizDelegate.switchOcrTrans(false)
        ocrSwitch.checked = false
        SettingsHelper.saveOcrHotkey(shortcutPicker.current)
    }

    function voiceModeClicked(index) {
        var mode = index >= 0 && index < voiceModes.length ? voiceModes[index] : "search"
        SettingsHelper.saveVoiceMode(mode)
        voiceModeGroup.currentIndex = index
    }

    function voiceModeIndex(mode) {
        return mode === "typing" ? 0 : mode === "trans" ? 1 : 2
    }

    // A stored target object is listed after "(None)" when it is complete.
    function fillTargets(model, stored) {
        model.clear()
        model.append({ "name": qsTr("(None)"), "url": "" })
        if (stored && stored.name !== undefined && stored.url !== undefined)
            model.append({ "name": String(stored.name), "url": String(stored.url) })
    }

    function startIndex(stored, count) {
        return stored >= 0 && stored < count ? stored : 0
    }

    function openLinkDialog(kind) {
        linkDialog.openType = kind
        var win = page.Window.window
        if (win) {
            linkDialog.transientParent = win
            linkDialog.centred = false
            linkDialog.x = win.x + Math.round((win.width - linkDialog.width) / 2)
            linkDialog.y = win.y + 70
        }
        linkDialog.hideError()
        linkDialog.open()
    }

    // The link dialog's answer for one kind: result 1 sets the target, 0
    // removes it.
    function applyTarget(model, combo, name, url, result, saveObj, saveIndex) {
        if (result === 1) {
            var entry = { "name": name, "url": url }
            if (model.count > 1)
                model.set(1, entry)
            else
                model.append(entry)
            saveObj(entry)
            saveIndex(1)
            combo.currentIndex = -1
            combo.currentIndex = 1
        } else if (model.count > 1) {
            model.remove(1)
            saveObj({})
            saveIndex(0)
            combo.currentIndex = 0
        }
    }

    Component.onCompleted: {
        fillTargets(webModel, SettingsHelper.getkeyOneUrlObj())
        fillTargets(appModel, SettingsHelper.getkeyOneAppObj())
        aiKeyTypeGroup.currentIndex = SettingsHelper.getAikeyTypeIndex() === 1 ? 1 : 0
        webCombo.currentIndex = startIndex(SettingsHelper.getAikeyOneUrlIndex(), webModel.count)
        appCombo.currentIndex = startIndex(SettingsHelper.getAikeyOneAppIndex(), appModel.count)
        typingLang.currentIndex = SettingsHelper.getVoiceLangIndex()
        transLang.currentIndex = typingLang.currentIndex
        transTo.currentIndex = SettingsHelper.getVoiceTransToIndex()
        punctuationSwitch.checked = SettingsHelper.getVoicePunctuationSwitch() === "on"
        engineCombo.currentIndex = SettingsHelper.getVoiceSearchIndex()
        wordFrom.currentIndex = SettingsHelper.getHuaCiTransCodeFromIndex()
        wordTo.currentIndex = SettingsHelper.getHuaCiTransCodeToIndex()
        ocrFrom.currentIndex = SettingsHelper.getOcrTransCodeFromIndex()
        ocrTo.currentIndex = SettingsHelper.getOcrTransCodeToIndex()
        var keys = SettingsHelper.getOcrHotkey()
        if (keys && keys.length > 0)
            shortcutPicker.current = keys
        // The voice mode is stored again as the selector shows it, so an
        // unknown stored value becomes "search".
        voiceModeClicked(voiceModeIndex(SettingsHelper.getVoiceMode()))
    }

    ListModel { id: webModel; objectName: "webModel" }
    ListModel { id: appModel; objectName: "appModel" }

    Connections {
        target: BizDelegate
        function onScreenshot_activate_windowChanged() {
            if (String(page.screenshotSource) === "")
                return
            overlayLoader.source = ""
            overlayLoader.source = page.screenshotSource
        }
    }

    Loader {
        id: overlayLoader
        objectName: "overlayLoader"
        onLoaded: {
            page.imageCounter += 1
            item.imageCount = page.imageCounter
            item.visible = true
        }
    }

    Own.EditUrlDialog {
        id: linkDialog
        onSetUrl: page.applyTarget(webModel, webCombo, name, url, type,
                                   SettingsHelper.saveAikeyOneUrlObj, SettingsHelper.saveAikeyOneUrlIndex)
        onSetApp: page.applyTarget(appModel, appCombo, name, url, type,
                                   SettingsHelper.saveAikeyOneAppObj, SettingsHelper.saveAikeyOneAppIndex)
    }

    Dialog {
        id: promptDialog
        objectName: "promptDialog"
        parent: Overlay.overlay
        x: parent ? Math.round((parent.width - width) / 2) : 0
        y: parent ? Math.round((parent.height - height) / 2) : 0
        modal: true
        title: qsTr("提示：")
        standardButtons: Dialog.Ok
        Text {
            objectName: "promptText"
            text: qsTr("快捷键已被注册")
            font.pixelSize: 12
            color: Theme.textColor
        }
    }

    component SectionLabel: Text {
        font.pixelSize: 11
        color: "#323E54"
        leftPadding: 6
    }

    // Every selector has its label just above it.
    component Selector: Own.RadiusComboBox {
        Layout.preferredWidth: 254
        Layout.preferredHeight: 28
        popupOverBox: true
    }

    component LanguageSelector: Selector {
        model: AppInfo.recg_Lang_list
        textRole: "name"
    }

    component ReadOnlyBox: TextField {
        enabled: false
        Layout.preferredWidth: 254
        Layout.preferredHeight: 28
        font.pixelSize: 11
        leftPadding: 18
        verticalAlignment: Text.AlignVCenter
        color: "#323E54"
        background: Rectangle { radius: height / 2; color: "#ECF0F5" }
    }

    component PillButton: Own.RadiusButton {
        Layout.preferredWidth: 74
        Layout.preferredHeight: 28
        font.pixelSize: 10
    }

    component Labelled: ColumnLayout {
        property alias label: labelText.text
        spacing: 7
        SectionLabel { id: labelText }
    }

    component Group: RowLayout {
        Layout.preferredHeight: 56
        Layout.leftMargin: 10
        spacing: 25
    }

    component Heading: Item {
        default property alias extra: label.data
        property alias title: label.title
        property alias subTitle: label.subTitle
        Layout.fillWidth: true
        Layout.preferredHeight: 40
        GradientLabel { id: label }
    }

    // Room kept free for the scroll bar at the right edge (at its widest,
    // under the pointer), so the selectors at the right end of the headings
    // never run under it.
    readonly property int scrollBarGutter: 12

    Flickable {
        objectName: "pageFlickable"
        anchors.fill: parent
        anchors.margins: 12
        contentHeight: column.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { objectName: "pageScrollBar" }

        ColumnLayout {
            id: column
            width: parent.width - page.scrollBarGutter
            spacing: 4

            Heading {
                title: qsTr("Ai功能")
                subTitle: qsTr("【单击Ai键】")
                RadiusCheckButtonGroup {
                    id: aiKeyTypeGroup
                    objectName: "aiKeyTypeGroup"
                    buttonModel: [qsTr("一键网页"), qsTr("一键应用")]
                    onClicked: SettingsHelper.saveAikeyTypeIndex(index)
                }
            }
            Group {
                visible: aiKeyTypeGroup.currentIndex === 0
                Labelled {
                    label: qsTr("弹出网页：")
                    RowLayout {
                        spacing: 25
                        Selector {
                            id: webCombo
                            objectName: "webCombo"
                            model: webModel
                            textRole: "name"
                            onActivated: SettingsHelper.saveAikeyOneUrlIndex(index)
                        }
                        PillButton {
                            objectName: "editWebButton"
                            text: qsTr("编辑")
                            onClicked: page.openLinkDialog(0)
                        }
                    }
                }
            }
            Group {
                visible: aiKeyTypeGroup.currentIndex === 1
                Labelled {
                    label: qsTr("弹出应用：")
                    RowLayout {
                        spacing: 25
                        Selector {
                            id: appCombo
                            objectName: "appCombo"
                            model: appModel
                            textRole: "name"
                            onActivated: SettingsHelper.saveAikeyOneAppIndex(index)
                        }
                        PillButton {
                            objectName: "editAppButton"
                            text: qsTr("编辑")
                            onClicked: page.openLinkDialog(1)
                        }
                    }
                }
            }

            Heading {
                title: qsTr("语音功能")
                subTitle: qsTr("【长按Ai键】")
                RadiusCheckButtonGroup {
                    id: voiceModeGroup
                    objectName: "voiceModeGroup"
                    buttonModel: [qsTr("语音打字"), qsTr("语音翻译"), qsTr("语音搜索")]
                    onClicked: page.voiceModeClicked(index)
                }
            }
            Group {
                objectName: "typingGroup"
                visible: voiceModeGroup.currentIndex === 0
                Labelled {
                    label: qsTr("识别语种：")
                    LanguageSelector {
                        id: typingLang
                        objectName: "typingLang"
                        onActivated: SettingsHelper.saveVoiceLangIndex(index)
                        onCurrentIndexChanged: transLang.currentIndex = currentIndex
                    }
                }
                Switch {
                    id: punctuationSwitch
                    objectName: "punctuationSwitch"
                    Layout.alignment: Qt.AlignBottom
                    text: qsTr("标点符号")
                    font.pixelSize: 11
                    onToggled: SettingsHelper.saveVoicePunctuationSwitch(checked ? "on" : "off")
                }
            }
            Group {
                objectName: "transGroup"
                visible: voiceModeGroup.currentIndex === 1
                Labelled {
                    label: qsTr("识别语种：")
                    LanguageSelector {
                        id: transLang
                        objectName: "transLang"
                        // Mirrors the typing selector, which holds and stores the value.
                        onActivated: {
                            typingLang.currentIndex = index
                            SettingsHelper.saveVoiceLangIndex(index)
                        }
                    }
                }
                Labelled {
                    label: qsTr("翻译语种：")
                    LanguageSelector {
                        id: transTo
                        objectName: "transTo"
                        onActivated: SettingsHelper.saveVoiceTransToIndex(index)
                    }
                }
            }
            Group {
                objectName: "searchGroup"
                visible: voiceModeGroup.currentIndex === 2
                Labelled {
                    label: qsTr("搜索引擎：")
                    Selector {
                        id: engineCombo
                        objectName: "engineCombo"
                        model: [qsTr("Baidu"), qsTr("Bing"), qsTr("Google")]
                        onActivated: SettingsHelper.saveVoiceSearchIndex(String(index))
                    }
                }
                Labelled {
                    label: " "
                    ReadOnlyBox {
                        objectName: "engineHome"
                        text: {
                            var map = SettingsHelper.getVoiceSearchUrlMap()
                            var home = map ? map[String(engineCombo.currentIndex)] : undefined
                            return home !== undefined ? String(home) : ""
                        }
                    }
                }
            }

            Heading {
                title: qsTr("划词翻译")
                Switch {
                    id: wordSwitch
                    objectName: "wordSwitch"
                    onToggled: page.wordSelectionToggled(checked)
                }
            }
            Group {
                Labelled {
                    label: qsTr("识别语种：")
                    LanguageSelector {
                        id: wordFrom
                        objectName: "wordFrom"
                        onActivated: SettingsHelper.saveHuaCiTransCodeFromIndex(index)
                    }
                }
                Labelled {
                    label: qsTr("翻译语种：")
                    LanguageSelector {
                        id: wordTo
                        objectName: "wordTo"
                        onActivated: SettingsHelper.saveHuaCiTransCodeToIndex(index)
                    }
                }
            }

            Heading {
                title: qsTr("截图翻译")
                Switch {
                    id: ocrSwitch
                    objectName: "ocrSwitch"
                    onToggled: page.ocrToggled(checked)
                }
            }
            Group {
                Labelled {
                    label: qsTr("识别语种：")
                    LanguageSelector {
                        id: ocrFrom
                        objectName: "ocrFrom"
                        onActivated: SettingsHelper.saveOcrTransCodeFromIndex(index)
                    }
                }
                Labelled {
                    label: qsTr("翻译语种：")
                    LanguageSelector {
                        id: ocrTo
                        objectName: "ocrTo"
                        onActivated: SettingsHelper.saveOcrTransCodeToIndex(index)
                    }
                }
            }
            Group {
                Labelled {
                    label: qsTr("快捷键：")
                    RowLayout {
                        spacing: 25
                        ReadOnlyBox {
                            objectName: "shortcutText"
                            text: shortcutPicker.current.join("+")
                        }
                        Own.ShortcutPickerButton {
                            id: shortcutPicker
                            objectName: "shortcutPicker"
                            Layout.preferredWidth: 74
                            Layout.preferredHeight: 28
                            font.pixelSize: 10
                            highlighted: true
                            text: qsTr("编辑")
                            background: Rectangle {
                                radius: height / 2
                                color: Theme.primaryColor
                                opacity: shortcutPicker.hovered ? 0.9 : 1.0
                            }
                            contentItem: Text {
                                text: shortcutPicker.text
                                font: shortcutPicker.font
                                color: "#FFFFFF"
                                horizontalAlignment: Text.AlignHCenter
                                verticalAlignment: Text.AlignVCenter
                            }
                            onAccepted: page.shortcutAccepted()
                        }
                    }
                }
            }
            Item { Layout.fillHeight: true }
        }
    }
}
