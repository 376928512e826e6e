import QtQuick 2.15
import QtQuick.Window 2.15
import QtTest 1.15
import Tobrin 1.0
import Tobrin.Kit 1.0
import "../../../qml/shots.js" as Shots

// The user information, profile and prize dialogs in the locale of the run:
// the fields from a user record, logout, the profile's values in one column,
// the disabled confirm button and the prize dialog's accept.
TestCase {
    id: test
    name: "UserInfoDialogs"
    when: windowShown

    readonly property bool english: harness.locale === "en_US"
    function tr(zh, en) { return english ? en : zh }

    Window {
        id: host
        width: 900
        height: 600
        visible: true
    }
    UserInfoDialog { id: panel; x: 600; y: 40 }
    UserInfoModifyDialog { id: modify }
    PrizeDialog { id: prize }

    function init() {
        BizDelegate.requests = []
        BizDelegate.notification = ({})
    }
    function lastRequest() { return BizDelegate.requests[BizDelegate.requests.length - 1] }

    function test_record_fills_fields_data() {
        return [
            { tag: "male with picture", record: { "goldCoin": 5, "silverCoin": 500, "sex": 1, "userName": "bob",
              "userNickName": "Bob", "phoneNo": 13812345678, "imageUrl": "http://127.0.0.1:9/bob.png" },
              image: "http://127.0.0.1:9/bob.png", sex: tr("男", "M"), phone: "13812345678" },
            { tag: "female default", record: { "goldCoin": 0, "silverCoin": 1, "sex": 2, "userName": "amy",
              "userNickName": "Amy", "phoneNo": "13900000000", "imageUrl": "" },
              image: "qrc:/qt/qml/Tobrin/res/imgs/default_woman.png", sex: tr("女", "F"), phone: "13900000000" },
            { tag: "male default", record: { "sex": 1, "imageUrl": "" },
              image: "qrc:/qt/qml/Tobrin/res/imgs/default_man.png", sex: tr("男", "M"), phone: "" }
        ]
    }
    function test_record_fills_fields(row) {
        panel.openDig()
        compare(lastRequest()[0], BizEV.CB_EV_GET_USER_INFO_POST)
        compare(lastRequest()[1], "")
        compare(lastRequest()[2], "")
        tryCompare(panel, "visible", true)
        lastRequest()[3].success(JSON.stringify(row.record))
        compare(panel.imageUrl, row.image)
        compare(panel.phoneNo, row.phone)
        compare(findChild(panel.contentItem, "sexText").text, row.sex)
        compare(findChild(panel.contentItem, "goldCoins").text, String(row.record.goldCoin || 0))
        compare(findChild(panel.contentItem, "silverCoins").text, String(row.record.silverCoin || 0))
        // a reply that is not JSON, and an error, change nothing
        lastRequest()[3].success("<html>")
        lastRequest()[3].error('{"errorcode":-1000}')
        compare(panel.imageUrl, row.image)
        panel.close()
    }

    function test_logout() {
        panel.openDig()
        tryCompare(panel, "visible", true)
        mouseClick(findChild(panel.contentItem, "logoutButton"))
        compare(lastRequest()[0], BizEV.CB_EV_LOGOUT_USER_INFO_POST)
        compare(lastRequest()[1], "")
        compare(lastRequest()[2], "")
        // closed at once, before the reply
        tryCompare(panel, "visible", false)
        lastRequest()[3].success("")
        compare(BizDelegate.notification.event, undefined)
        var reply = '{"goldCoin":0,"silverCoin":20,"userType":0}'
        lastRequest()[3].success(reply)
        compare(BizDelegate.notification.event, BizEV.CB_EV_LOGOUT_USER_INFO_POST)
        compare(BizDelegate.notification.data, reply)
    }

    // The profile's values start at one x, each right of its whole label.
    function verifyValuesInOneColumn() {
        var names = ["userNameField", "sexField", "phoneField", "nickField"]
        var column = findChild(modify.contentItem, names[0]).mapToItem(modify.contentItem, 0, 0).x
        for (var i = 0; i < names.length; ++i) {
            var field = findChild(modify.contentItem, names[i])
            var label = findChild(modify.contentItem, names[i] + "Label")
            compare(field.mapToItem(modify.contentItem, 0, 0).x, column, names[i] + " starts in the column")
            var labelEnd = label.mapToItem(modify.contentItem, 0, 0).x + label.implicitWidth
            verify(labelEnd <= column, label.text + " ends at " + labelEnd + ", past the values at " + column)
        }
    }

    function test_modify_dialog() {
        var spy = createTemporaryQmlObject('import QtTest 1.15; SignalSpy { signalName: "modifyClicked" }', test)
        spy.target = panel
        panel.openDig()
        tryCompare(panel, "visible", true)
        mouseClick(findChild(panel.contentItem, "modifyButton"))
        compare(spy.count, 1)
        panel.close()
        modify.userName = "bob"
        modify.sex = 1
        modify.phoneNo = "13812345678"
        modify.userNickName = "Bob"
        modify.open()
        tryCompare(modify, "visible", true)
        compare(findChild(modify.contentItem, "userNameField").text, "bob")
        compare(findChild(modify.contentItem, "sexField").text, tr("男", "Male"))
        compare(findChild(modify.contentItem, "phoneField").text, "13812345678")
        verifyValuesInOneColumn()
        var confirm = findChild(modify.contentItem, "confirmButton")
        compare(confirm.enabled, false)
        modify.close()
    }

    function test_prize_dialog() {
        var spy = createTemporaryQmlObject('import QtTest 1.15; SignalSpy { signalName: "accepted" }', test)
        spy.target = prize
        prize.transientParent = host
        prize.open()
        tryCompare(prize, "visible", true)
        compare(prize.width, Math.ceil(host.width / 1.8))
        prize.requestActivate()
        tryCompare(prize, "active", true)
        keyClick(Qt.Key_Escape)
        wait(50)
        verify(prize.visible)
        mouseClick(findChild(prize.contentItem, "lotteryButton"))
        compare(spy.count, 1)
        tryCompare(prize, "visible", false)
    }

    // Screenshots of the three dialogs in the locale of the run, for the record.
    function test_zz_screenshots() {
        panel.openDig()
        lastRequest()[3].success(JSON.stringify({ "goldCoin": 12, "silverCoin": 480, "sex": 2, "userName": "amy",
                                                  "userNickName": "Amy", "phoneNo": 13812345678, "imageUrl": "" }))
        tryCompare(panel, "visible", true)
        wait(300)
        Shots.save(test, panel.contentItem, harness.artefactDir + "/user_info_" + harness.locale + ".png")
        panel.close()
        modify.userName = "amy"; modify.sex = 2; modify.phoneNo = "13812345678"; modify.userNickName = "Amy"
        modify.imageUrl = "qrc:/qt/qml/Tobrin/res/imgs/default_woman.png"
        modify.open()
        tryCompare(modify, "visible", true)
        wait(300)
        Shots.save(test, modify.contentItem, harness.artefactDir + "/user_modify_" + harness.locale + ".png")
        modify.close()
        prize.open()
        tryCompare(prize, "visible", true)
        wait(300)
        Shots.save(test, prize.contentItem, harness.artefactDir + "/prize_" + harness.locale + ".png")
        prize.close()
    }
}
