import QtQuick 2.15
import Tobrin 1.0
import "qrc:/qt/qml/Tobrin/res/components/net_util.js" as Net
import "qrc:/qt/qml/Tobrin/res/main/main_util.js" as Main

// The main screen's prompts: the registration prompt for a guest, the task
// prompt with one button per action of the task (joining brings new coins
// and the user's blocks for the garden), and the small note on the prize
// draw's outcome.  Nothing shows here: the prompts are windows of their own,
// opened over the main window by the dialog host.
Item {
    id: prompts

    // The dialog host, which opens and places the prompts and the
    // registration dialog.
    property QtObject dialogs: null
    // The main screen: setCoin(gold, silver) and openGarden().
    property QtObject host: null

    // The two prompt windows are made on their first showing (null before):
    // the first screen does not wait for windows it may never open.
    readonly property alias prompt: made.prompt
    readonly property alias notePrompt: made.notePrompt
    readonly property alias prizeCallback: prizeCb

    // The backend's code of a reply that went through, and the prize draw's refusals.
    readonly property int replyOk: 0
    readonly property int prizeNotNeeded: -207
    readonly property int prizeAlreadyHad: -208

    function taskPrompt() {
        if (!made.prompt)
            made.prompt = promptComponent.createObject(prompts)
        return made.prompt
    }

    function smallPrompt() {
        if (!made.notePrompt)
            made.notePrompt = notePromptComponent.createObject(prompts)
        return made.notePrompt
    }

    // The registration and the task prompts share one window: each showing
    // sets everything the window shows, so that nothing of the prompt shown
    // before stays (a guest's prompt once kept the task prompt's title).
    function showSharedPrompt(name, title, text, action, model) {
        var promptDialog = taskPrompt()
        promptDialog.title = title
        promptDialog.promptText = text
        promptDialog.actionText = ""
        promptDialog.model = model
        promptDialog.action = action
        dialogs.note(name, { "actions": model }, true)
        dialogs.openPrompt(promptDialog)
    }

    function showRegisterPrompt() {
        showSharedPrompt("RegisterPrompt", qsTr("提示"),
                         qsTr("该功能只对注册用户开放，请去注册账号，初始注册用户送 500个银豆哦!"), registerAction, [])
    }

    // `data` is the task information (an object or its JSON text); every
    // action is given the task of `attach`.
    function showTaskPrompt(data, attach) {
        var info = Main.parseObject(data, "task information")
        if (!info)
            return
        var taskID = attach && attach.taskID !== undefined ? attach.taskID : undefined
        var actions = []
        if (Array.isArray(info.actions)) {
            for (var i = 0; i < info.actions.length; ++i) {
                var a = info.actions[i] || {}
                actions.push({ "buttonTitle": String(a.buttonTitle === undefined ? "" : a.buttonTitle),
                               "actionID": a.actionID, "taskID": taskID })
            }
        }
        showSharedPrompt("TaskPrompt", qsTr("任务信息"), info.message === undefined ? "" : String(info.message),
                         taskActions, actions)
    }

    function joinTask(taskID, actionID) {
        if (made.prompt)
            made.prompt.close()
        BizDelegate.requestNet(BizEV.CB_EV_JOIN_TASKINFO_POST, JSON.stringify({ "taskID": taskID, "actionID": actionID }),
                               "", joinTaskCb)
    }

    function showNote(text) {
        var note = smallPrompt()
        note.promptText = text
        dialogs.openPrompt(note)
    }

    // The prize draw's reply, printed first.
    function prizeReply(result) {
        console.log("prizeCb", result)
        var r
        try {
            r = JSON.parse(result)
        } catch (e) {
            return
        }
        if (r === null || typeof r !== "object")
            return
        if (r.errorcode === replyOk && Number(r.prize) > 0) {
            host.setCoin(0, r.silverCoin)
            showNote(qsTr("恭喜你获得了") + r.prize + qsTr("个银豆"))
        } else if (r.errorcode === prizeNotNeeded) {
            showNote(qsTr("不需要奖励"))
        } else if (r.errorcode === prizeAlreadyHad) {
            showNote(qsTr("已经获得了奖励"))
        }
    }

    QtObject {
        id: made
        property PromptDialog prompt: null
        property PromptDialog notePrompt: null
    }

    Component {
        id: promptComponent
        PromptDialog {}
    }
    Component {
        id: registerAction
        RadiusButton {
            objectName: "registerButton"
            width: 108
            height: 24
            text: qsTr("还没账号？去注册")
            onClicked: {
                prompts.prompt.close()
                prompts.dialogs.openRegisterDialog()
            }
        }
    }
    Component {
        id: taskActions
        Row {
            property var model: []
            spacing: 8
            Repeater {
                model: parent.model
                RadiusButton {
                    objectName: "taskAction_" + index
                    height: 24
                    text: modelData.buttonTitle
                    onClicked: prompts.joinTask(modelData.taskID, modelData.actionID)
                }
            }
        }
    }

    Component {
        id: notePromptComponent
        PromptDialog {
            id: notePrompt
            objectName: "notePrompt"
            title: qsTr("提示")
            // Like the prize dialog it answers, it closes only by its button.
            closesOnEscape: false
            action: Component {
                RadiusButton {
                    width: 100
                    height: 24
                    text: qsTr("确定")
                    onClicked: notePrompt.close()
                }
            }
        }
    }

    NetworkCB {
        id: joinTaskCb
        onSuccess: function (result) {
            var r = Main.parseObject(result, "task join reply")
            if (r && r.errorcode === prompts.replyOk && typeof r.goldCoin === "number" && typeof r.silverCoin === "number") {
                prompts.host.setCoin(r.goldCoin, r.silverCoin)
                BizDelegate.requestNet(BizEV.CB_EV_GET_USERBLOCKS_POST, "", "", userBlocksCb)
            }
        }
    }
    NetworkCB {
        id: userBlocksCb
        onSuccess: function (result) {
            var r = Main.parseObject(result, "user blocks reply")
            if (!r || r.errorcode !== prompts.replyOk)
                return
            prompts.host.openGarden()
            // The decrypted field is the list, or an object that holds it.
            var blocks = Net.userBlockList(r.userBlocks)
            if (blocks === null) {
                console.warn("MainScreen: the user blocks reply holds no list of blocks")
                return
            }
            BizDelegate.uiEvent(BizEV.CB_EV_REFRESH_USERBLOCKS, { "userBlocks": blocks })
        }
    }
    NetworkCB {
        id: prizeCb
        onSuccess: function (result) {
            prompts.prizeReply(result)
        }
    }
}
