import QtQml 2.15
import Tobrin 1.0
import "qrc:/qt/qml/Tobrin/res/main/main_util.js" as Main

// Where the main screen's notices and menu entries lead.  A notice opens its
// link (start mode 0) or asks for its task (start mode 3), whose information
// comes back through the notification map; a menu entry opens its address in
// the browser (start mode 0) or the embedded viewer (start mode 1), signed
// with the partner parameters first when its visit mode is 1.
QtObject {
    id: links

    // The notice line that shows the notices.
    property var marquee: null
    // The error bar, which shows why a task could not be had.
    property var errors: null
    // {"agentID", "partnerkey", "sn"} of the registration information.
    property var signData: ({})

    // The backend's code of a reply that went through.
    readonly property int replyOk: 0
    readonly property int linkMode: 0
    readonly property int taskMode: 3
    readonly property int browserStart: 0
    readonly property int viewerStart: 1
    readonly property int plainVisit: 0
    readonly property int signedVisit: 1

    function showNotices(list) {
        var model = []
        for (var i = 0; i < list.length; ++i) {
            var n = list[i] || {}
            model.push({ "title": n.msg === undefined ? "" : String(n.msg), "url": n.link === undefined ? "" : String(n.link),
                         "action": Main.toInt(n.action), "duration": Number(n.duration) || 0,
                         "startMode": Main.toInt(n.startMode), "taskID": n.taskID })
        }
        marquee.model = model
        marquee.currentIndex = 0
        marquee.start()
    }

    function noticeClicked(notice) {
        if (!notice)
            return
        var mode = Main.toInt(notice.startMode)
        if (mode === linkMode) {
            if (notice.title !== "" || notice.url !== "")
                BizDelegate.openWebUrl(notice.url)
        } else if (mode === taskMode) {
            taskCb.attach = { "taskID": notice.taskID }
            BizDelegate.requestNet(BizEV.CB_EV_GET_TASKINFO_POST, JSON.stringify({ "taskID": notice.taskID }), "", taskCb)
        }
    }

    function openMenuEntry(entry) {
        var start = Main.toInt(entry.startMode)
        var visit = Main.toInt(entry.visitMode)
        var url = entry.visitUrl === undefined ? "" : String(entry.visitUrl)
        if (start === browserStart && visit === plainVisit)
            BizDelegate.openWebUrl(url)
        else if (start === viewerStart && visit === plainVisit)
            BizDelegate.openCef2(url)
        else if ((start === browserStart || start === viewerStart) && visit === signedVisit)
            BizDelegate.requestNet(BizEV.CB_EV_URL_PARAMS_MD5_SIGN, JSON.stringify(signData), url,
                                   start === browserStart ? signForBrowserCb : signForViewerCb)
        else
            console.warn("MainScreen: menu entry with start mode", start, "and visit mode", visit, "is not served")
    }

    readonly property NetworkCB taskCallback: NetworkCB {
        id: taskCb
        onSuccess: function (result) {
            var r = Main.parseObject(result, "task reply")
            if (!r)
                return
            if (r.errorcode === links.replyOk) {
                BizDelegate.postNotice(BizEV.CB_EV_GET_TASKINFO_POST, { "data": r.taskInfo, "attach": taskCb.attach })
            } else {
                BizDelegate.postError(links.errors.errorTableText(r.errorcode))
            }
        }
    }
    readonly property NetworkCB browserSignCallback: NetworkCB {
        id: signForBrowserCb
        attachNumb: 0
        onSuccess: function (result) {
            BizDelegate.openWebUrl(result)
        }
    }
    readonly property NetworkCB viewerSignCallback: NetworkCB {
        id: signForViewerCb
        attachNumb: 1
        onSuccess: function (result) {
            BizDelegate.openCef2(result)
        }
    }
}
