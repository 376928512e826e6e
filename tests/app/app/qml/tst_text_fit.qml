import QtQuick 2.15
import QtQuick.Window 2.15
import QtTest 1.15
import Tobrin 1.0
import Tobrin.Kit 1.0
import "text_fit.js" as Fit
import "../../../qml/pointer.js" as Pointer
import "../../../qml/shots.js" as Shots

// Texts that fit, in the locale of the run, read from the real dialogs'
// windows and items on a real X server, driven by clicks and key presses
// through it: the account dialogs' labels clear of their boxes' rounded ends
// and of their fields, in one column; the gender shown like the other
// fields; the user panel's phone number whole; long messages and prompts
// broken between words, never inside one.
TestCase {
    id: test
    name: "TextFit"
    when: windowShown

    readonly property bool english: harness.locale === "en_US"
    function tr(zh, en) { return english ? en : zh }

    // A label's text keeps this much room from its box's left end (where the
    // rounded end and a marked box's border run), and from its field.
    readonly property int labelEndRoom: 8
    readonly property int labelFieldRoom: 4
    // A text from the backend, shown as it came in either language, long
    // enough to wrap over several lines in every dialog.
    readonly property string serverText: "The registration service is temporarily unavailable because the "
        + "gateway did not answer in time; please check your connection and open this dialog again later."

    FramelessWindow {
        id: host
        width: 900
        height: 600
        visible: true
        MainScreen {
            id: main
            anchors.fill: parent
        }
    }
    Component { id: loginComponent; LoginDialog {} }
    Component { id: registerComponent; RegisterDialog {} }
    Component { id: panelComponent; UserInfoDialog { x: 600; y: 40 } }
    Component { id: favoriteComponent; FavoriteAddEditDialog {} }
    Component { id: videoComponent; VideoListDialog {} }
    Component {
        id: cardComponent
        Window {
            width: 260
            height: 180
            visible: true
            property alias card: card
            GardenButton { id: card; type: 1 }
        }
    }

    function initTestCase() {
        AppInfo.error_info_code = { "code-1": tr("未知错误", "Unknown Error") }
    }

    // Binding loops and X errors printed before the running test.
    property int troubleBefore: 0

    function init() {
        troubleBefore = Fit.trouble(harness).length
        BizDelegate.requests = []
        BizDelegate.sn = "SN0001"
        BizDelegate.notification = ({})
    }

    // The pointer leaves the dialogs before they go: a window that is
    // unmapped under the pointer makes Qt's X connection report BadWindow.
    function leave() {
        Pointer.leave(test, Screen)
        wait(50)
    }
    function cleanup() {
        leave()
        compare(Fit.trouble(harness).slice(troubleBefore), [])
    }

    function lastRequest() { return BizDelegate.requests[BizDelegate.requests.length - 1] }
    function child(root, name) {
        var c = findChild(root.contentItem, name)
        verify(c !== null, name)
        return c
    }
    function openDialog(component) {
        var d = createTemporaryObject(component, test)
        d.open()
        tryCompare(d, "visible", true)
        tryCompare(d, "active", true)
        return d
    }
    function openLogin(tab) {
        var d = openDialog(loginComponent)
        if (tab === 1) {
            Pointer.click(test, child(d, "loginTab1"))
            tryCompare(d, "currentTab", 1)
        }
        return d
    }

    // Clicks into a box's field and types into it.
    function typeInto(box, text) {
        Pointer.typeInto(test, box.field, text)
        tryCompare(box, "text", text)
    }

    // ---- labels ----------------------------------------------------------
    function boxRows() {
        var login0 = ["phoneBox", "captchaBox", "smsBox"], login1 = ["nameBox", "passwordBox"]
        var reg = ["phoneBox", "captchaBox", "smsBox", "nameBox", "nickBox", "sexBox", "passwordBox", "confirmBox"]
        var rows = []
        login0.forEach(function (b) { rows.push({ tag: "login " + b, dialog: loginComponent, tab: 0, box: b }) })
        login1.forEach(function (b) { rows.push({ tag: "login " + b, dialog: loginComponent, tab: 1, box: b }) })
        reg.forEach(function (b) { rows.push({ tag: "registration " + b, dialog: registerComponent, tab: 0, box: b }) })
        return rows
    }

    function test_label_clear_of_box_end_and_field_data() { return boxRows() }
    function test_label_clear_of_box_end_and_field(row) {
        var d = row.dialog === loginComponent ? openLogin(row.tab) : openDialog(row.dialog)
        var box = child(d, row.box)
        var caption = findChild(box, "caption")
        verify(caption.text !== "")
        box.marked = true
        // The whole text in its column, right-aligned: its left edge is where
        // the column's width leaves it.
        verify(caption.implicitWidth <= caption.width,
               caption.text + ": " + caption.implicitWidth + " wide in " + caption.width)
        var textLeft = caption.x + caption.width - caption.implicitWidth
        verify(textLeft >= labelEndRoom, caption.text + " starts " + textLeft + " from the box's end")
        verify(caption.x + caption.width + labelFieldRoom <= box.field.x,
               caption.text + " ends at " + (caption.x + caption.width) + ", the field starts at " + box.field.x)
    }

    function test_one_label_column_data() {
        return [
            { tag: "login", dialog: loginComponent, boxes: ["phoneBox", "captchaBox", "smsBox", "nameBox", "passwordBox"] },
            { tag: "registration", dialog: registerComponent,
              boxes: ["phoneBox", "captchaBox", "smsBox", "nameBox", "nickBox", "sexBox", "passwordBox", "confirmBox"] }
        ]
    }
    function test_one_label_column(row) {
        var d = openDialog(row.dialog)
        var first = child(d, row.boxes[0])
        for (var i = 1; i < row.boxes.length; ++i) {
            var box = child(d, row.boxes[i])
            compare(box.field.x, first.field.x, row.boxes[i])
            compare(box.mapToItem(null, box.field.x, 0).x, first.mapToItem(null, first.field.x, 0).x, row.boxes[i])
        }
    }

    // The gender shows in the place of a field: its text starts where the
    // other fields' text starts, in their size.
    function test_gender_like_the_other_fields() {
        var d = openDialog(registerComponent)
        var combo = child(d, "sexCombo"), nick = child(d, "nickBox")
        typeInto(nick, "Amy")
        var text = combo.contentItem
        compare(combo.displayText, tr("男", "Male"))
        compare(text.font.pixelSize, nick.field.font.pixelSize)
        compare(text.horizontalAlignment, TextInput.AlignLeft)
        var genderLeft = text.mapToItem(null, text.leftPadding, 0).x
        var fieldLeft = nick.field.mapToItem(null, nick.field.leftPadding, 0).x
        verify(Math.abs(genderLeft - fieldLeft) <= 1, "gender text at " + genderLeft + ", field text at " + fieldLeft)
        // The choice still works by a click: the list opens and "女" is taken.
        Pointer.click(test, combo)
        tryCompare(combo.popup, "opened", true)
        var list = combo.popup.contentItem
        tryVerify(function () { return list.itemAtIndex(1) !== null })
        Pointer.click(test, list.itemAtIndex(1))
        tryCompare(combo, "currentIndex", 1)
        tryCompare(combo.popup, "visible", false)
        compare(combo.displayText, tr("女", "Female"))
    }

    // ---- the user panel's phone number ------------------------------------
    function test_phone_number_whole_data() {
        return [
            { tag: "male, number", sex: 1, phoneNo: 13812345678, shown: "13812345678" },
            { tag: "female, text", sex: 2, phoneNo: "13812345678", shown: "13812345678" },
            { tag: "with +86", sex: 2, phoneNo: "+8613812345678", shown: "+8613812345678" }
        ]
    }
    function test_phone_number_whole(row) {
        var panel = createTemporaryObject(panelComponent, test)
        panel.openDig()
        tryCompare(panel, "visible", true)
        lastRequest()[3].success(JSON.stringify({ "goldCoin": 12, "silverCoin": 480, "sex": row.sex, "userName": "amy",
                                                  "userNickName": "Amy", "phoneNo": row.phoneNo, "imageUrl": "" }))
        var phone = child(panel, "phoneText"), sex = child(panel, "sexText")
        compare(phone.text, row.shown)
        Shots.rendered(test, phone)
        verify(phone.width >= phone.implicitWidth)
        // Inside the panel's margins ...
        var p = phone.mapToItem(panel.contentItem, 0, 0)
        verify(p.x >= panel.margin, "starts at " + p.x)
        verify(p.x + phone.implicitWidth <= panel.width - panel.margin,
               "ends at " + (p.x + phone.implicitWidth) + " of " + (panel.width - panel.margin))
        verify(p.y + phone.height <= panel.height - panel.margin)
        // ... cut by no clipping item on the way ...
        for (var item = phone.parent; item && item !== panel.contentItem; item = item.parent) {
            if (!item.clip)
                continue
            var q = phone.mapToItem(item, 0, 0)
            verify(q.x >= 0 && q.x + phone.implicitWidth <= item.width, "cut by " + item)
        }
        // ... and clear of the gender beside or above it.
        var s = sex.mapToItem(panel.contentItem, 0, 0)
        verify(p.y >= s.y + sex.height || p.x >= s.x + sex.implicitWidth)
        panel.close()
    }

    // ---- long texts --------------------------------------------------------
    // Each row shows a long text as the user meets it and gives the text item.
    function wrapRows() {
        return [
            { tag: "login phone message, backend text",
              show: function () {
                  var d = openLogin(0)
                  child(d, "phoneBox").text = "13812345678"
                  child(d, "smsBox").text = "123456"
                  Pointer.click(test, child(d, "phoneLogin"))
                  tryVerify(function () { return BizDelegate.requests.length === 1 })
                  lastRequest()[3].error(serverText)
                  return child(d, "phoneMessage")
              } },
            { tag: "login account message, backend text",
              show: function () {
                  var d = openLogin(1)
                  typeInto(child(d, "nameBox"), "alice")
                  typeInto(child(d, "passwordBox"), "secret1")
                  Pointer.click(test, child(d, "nameLogin"))
                  tryVerify(function () { return BizDelegate.requests.length === 1 })
                  lastRequest()[3].error(serverText)
                  return child(d, "nameMessage")
              } },
            { tag: "registration, user name rule",
              show: function () {
                  var d = openDialog(registerComponent)
                  typeInto(child(d, "nameBox"), "1ab")
                  var message = child(d, "message")
                  compare(message.text, tr("用户名格式错误：必须以字母开头，长度3-30位，只能包含字母、数字或下划线",
                                           "Username format invalid: must start with a letter, 3-30 characters, only letters, digits or underscores"))
                  return message
              } },
            { tag: "registration, backend text",
              show: function () {
                  var d = openDialog(registerComponent)
                  child(d, "phoneBox").text = "13812345678"
                  child(d, "smsBox").text = "654321"
                  child(d, "nameBox").text = "alice_1"
                  child(d, "passwordBox").text = "abc123@x"
                  child(d, "nickBox").text = "Alice"
                  Pointer.click(test, child(d, "registerButton"))
                  tryVerify(function () { return BizDelegate.requests.length === 1 })
                  lastRequest()[3].error(serverText)
                  return child(d, "message")
              } },
            { tag: "prompt, registered users only",
              show: function () {
                  main.showRegisterPrompt()
                  tryCompare(main.prompt, "visible", true)
                  return child(main.prompt, "promptText")
              } },
            { tag: "prompt, backend task text",
              show: function () {
                  BizDelegate.user_type = 1
                  main.showTaskPrompt(JSON.stringify({ "message": serverText, "actions": [] }), { "taskID": 1 })
                  tryCompare(main.prompt, "visible", true)
                  return child(main.prompt, "promptText")
              } },
            { tag: "favourite, backend error",
              show: function () {
                  var d = openDialog(favoriteComponent)
                  d.apiErrorText = serverText
                  return child(d, "errorLine")
              } },
            { tag: "video list, title",
              show: function () {
                  var d = createTemporaryObject(videoComponent, test)
                  d.model = [{ "title": serverText, "source": "s", "icon": "", "visitUrl": "" }]
                  d.open()
                  var title = null
                  tryVerify(function () { title = findChild(d.contentItem, "videoTitle"); return title !== null })
                  return title
              } },
            { tag: "garden card, details",
              show: function () {
                  var w = createTemporaryObject(cardComponent, test)
                  w.card.title = "Tool"
                  w.card.details = serverText
                  return findChild(w.card, "cardDetails")
              } }
        ]
    }

    function test_long_text_breaks_between_words_data() { return wrapRows() }
    function test_long_text_breaks_between_words(row) {
        var text = row.show()
        verify(text !== null)
        tryVerify(function () { return text.visible && text.width > 0 && text.lineCount > 1 }, 3000,
                  "the text wraps")
        var lines = harness.lineBreaks(text)
        // Laid out as the item lays itself out ...
        compare(lines.lines, text.lineCount)
        // ... no line ends inside a word.
        compare(lines.brokenWords, [])
        if (main.prompt && main.prompt.visible) {
            leave()
            main.prompt.close()
        }
    }

    // What the user types as a favourite's description wraps between words.
    function test_favourite_description_breaks_between_words() {
        var d = openDialog(favoriteComponent)
        var memo = child(d, "memoField")
        memo.text = serverText
        tryVerify(function () { return memo.lineCount > 1 })
        var broken = Fit.brokenWordsInEdit(memo)
        compare(broken, [])
    }

    // Screenshots in the locale of the run, for the record: the login
    // dialog's two panes with a marked box each, the registration dialog
    // with its hint and its gender, and the user panel.
    function test_zz_screenshots() {
        var d = openLogin(0)
        typeInto(child(d, "phoneBox"), "138")
        typeInto(child(d, "captchaBox"), "ab")
        verify(child(d, "phoneBox").marked)
        wait(200)
        Shots.save(test, d.contentItem, harness.artefactDir + "/fit_login_" + harness.locale + ".png")
        Pointer.click(test, child(d, "loginTab1"))
        tryCompare(d, "currentTab", 1)
        Pointer.click(test, child(d, "nameLogin"))
        tryVerify(function () { return child(d, "nameBox").marked })
        wait(200)
        Shots.save(test, d.contentItem, harness.artefactDir + "/fit_login_name_" + harness.locale + ".png")
        leave()
        d.close()
        var r = openDialog(registerComponent)
        typeInto(child(r, "phoneBox"), "13812345678")
        typeInto(child(r, "nameBox"), "1bad")
        typeInto(child(r, "nickBox"), "Amy")
        verify(child(r, "nameBox").marked)
        wait(200)
        Shots.save(test, r.contentItem, harness.artefactDir + "/fit_register_" + harness.locale + ".png")
        leave()
        r.close()
        var panel = createTemporaryObject(panelComponent, test)
        panel.openDig()
        lastRequest()[3].success(JSON.stringify({ "goldCoin": 12, "silverCoin": 480, "sex": 2, "userName": "amy",
                                                  "userNickName": "Amy", "phoneNo": 13812345678, "imageUrl": "" }))
        tryCompare(panel, "visible", true)
        wait(300)
        Shots.save(test, panel.contentItem, harness.artefactDir + "/fit_user_info_" + harness.locale + ".png")
        panel.close()
    }
}
