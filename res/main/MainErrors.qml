import QtQml 2.15
import Tobrin 1.0

// The main screen's error bar: every non-empty text the hub puts in
// `err_info` shows for 6000 ms as a warning at the top of the main window.
// An error envelope shows the error table's text for its code; any other
// text shows as it is.
QtObject {
    id: errors

    // The main window, whose info bar shows the errors.
    property var window: null
    // The last error shown.
    property string lastError
    readonly property int shownMs: 6000

    function errorMessage(text) {
        var e
        try {
            e = JSON.parse(text)
        } catch (x) {
            return text
        }
        if (e === null || typeof e !== "object" || e.errorcode === undefined)
            return text
        var message = AppInfo.error_info_code["code" + e.errorcode]
        if (message !== undefined)
            return message
        // A code the table does not know: the unknown error, with its number.
        var unknown = AppInfo.error_info_code["code-1"]
        return (unknown !== undefined ? unknown : qsTr("未知错误")) + " (" + e.errorcode + ")"
    }

    function showError(text) {
        lastError = errorMessage(text)
        if (window && window.infoBar)
            window.infoBar.showWarning(lastError, shownMs, qsTr("提示"))
    }

    function errorTableText(code) {
        var message = AppInfo.error_info_code["code" + code]
        return message !== undefined ? message : errorMessage(JSON.stringify({ "errorcode": code }))
    }

    property Connections hubLink: Connections {
        target: BizDelegate
        function onErr_infoChanged() {
            if (BizDelegate.err_info !== "")
                errors.showError(BizDelegate.err_info)
        }
    }
}
