import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import QtQuick.Window 2.15
import Tobrin 1.0
import Tobrin.Kit 1.0

// UpdateDialog: the result of a version check and, when a newer version
// exists, the download of its package with progress.  The package is fetched
// and its digest checked by the service library; a verified package is never
// opened or run here: the dialog says where it is and opens its folder.  The
// main screen owns one instance, sets its properties from the version check's
// answer and opens it; it is made once and reused.
DialogWindow {
    id: dialog

    property string version_str: ""
    property string promptText: ""
    property string url: ""
    property string md5: ""
    property int status: -1

    // The download row's state, for the eye and for tests.
    readonly property alias downloadVisible: downloadRow.visible
    readonly property alias downloadText: downloadLabel.text
    readonly property alias downloadValue: progress.value
    readonly property alias progressVisible: progress.visible
    readonly property bool downloadFailed: downloadLabel.color === Colors.errorColor
    // The full path of the verified package once the download succeeded.
    property string packagePath: ""
    // A download runs: its progress and answer still come to this dialog.
    property bool downloading: false

    // Delay between the verified download and revealing its folder.
    readonly property int revealDelayMs: 500

    title: qsTr("软件更新")
    // Half the width of the window it belongs to (the main window).
    dialogWidth: transientParent ? Math.ceil(transientParent.width / 2) : 400
    color: "transparent"

    Component.onCompleted: {
        dialog.raise()
        dialog.requestActivate()
    }

    // The dialog is made once and reused: each opening shows only the state
    // of the check that opened it, unless a download is still under way.
    onOpening: if (!downloading) reset()

    // Where the opening put the dialog's middle.  A download makes it taller
    // (the progress row, then a line or three of outcome); it grows up and
    // down alike and stays where it was put.
    property real placedCentreY: 0
    onOpened: placedCentreY = y + height / 2

    function keepCentre(contentHeight) {
        if (visible)
            y = Math.round(placedCentreY - contentHeight / 2)
    }

    function reset() {
        downloadRow.visible = false
        downloadLabel.text = qsTr("下载中：")
        downloadLabel.color = Colors.blue.normal
        progress.value = 0
        progress.visible = true
        packagePath = ""
        updateButton.enabled = true
    }

    function startDownload() {
        downloadRow.visible = true
        downloading = true
        BizDelegate.requestNet(BizEV.CB_EV_DOWNLOAD_UPDATE_GET, dialog.url, dialog.md5, callback)
        updateButton.enabled = false
    }

    // The folder of a local file as a URL, for the desktop to open.
    function folderUrlOf(path) {
        return Resolver.folderUrl(path)
    }

    NetworkCB {
        id: callback
        onDownloading: function (percent) {
            progress.value = percent
            if (percent >= 100)
                downloadLabel.text = qsTr("正在验证：")
        }
        onSuccess: function (path) {
            console.log("onSuccess", path)
            dialog.downloading = false
            dialog.packagePath = path
            revealTimer.path = path
            progress.visible = false
            downloadLabel.text = qsTr("验证成功，安装包已保存在：%1，正在打开所在文件夹。").arg(path)
            revealTimer.start()
        }
        onError: function (text) {
            dialog.downloading = false
            progress.visible = false
            downloadLabel.color = Colors.errorColor
            downloadLabel.text = qsTr("下载错误：") + text
        }
    }

    Timer {
        id: revealTimer
        // Its own copy: an opening in the meantime starts the dialog afresh.
        property string path: ""
        interval: dialog.revealDelayMs
        onTriggered: {
            if (path !== "")
                Qt.openUrlExternally(dialog.folderUrlOf(path))
        }
    }

    Rectangle {
        objectName: "frame"
        width: dialog.width
        // The layout's own height: its implicit height is worked out when
        // read, and reading it here re-entered this binding.  The bottom
        // margin is the button row's.
        height: content.height
        // The window takes this height at the same turn; its top moves with it.
        onHeightChanged: dialog.keepCentre(height)
        radius: 8
        color: Theme.surfaceColor
        border.color: Theme.controlBorderColor

        ColumnLayout {
            id: content
            width: parent.width
            spacing: 2

            DialogHead {
                objectName: "head"
                title: dialog.title
                Layout.fillWidth: true
                onCloseClicked: dialog.close()
            }

            ColumnLayout {
                spacing: 2
                Layout.fillWidth: true
                Layout.leftMargin: 30
                Layout.rightMargin: 30
                Layout.topMargin: 10

                Text {
                    objectName: "headline"
                    text: dialog.status === 0 ? qsTr("当前为最新版本！不需要更新！") : qsTr("检测到新版本！")
                    font.pixelSize: 11
                    color: Theme.primaryColor
                }
                Text {
                    objectName: "versionLine"
                    visible: dialog.status > 0
                    text: qsTr("版本号：") + dialog.version_str
                    // The version record comes from the backend: never markup.
                    textFormat: Text.PlainText
                    font.pixelSize: 11
                    color: Theme.primaryColor
                }
                Text {
                    objectName: "notesTitle"
                    visible: dialog.status > 0
                    text: qsTr("更新说明：")
                    font.pixelSize: 11
                    color: Theme.primaryColor
                }
                Text {
                    objectName: "notes"
                    text: dialog.promptText
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.pixelSize: 11
                    color: Theme.primaryColor
                    Layout.fillWidth: true
                    Layout.topMargin: 2
                }
                Item {
                    visible: dialog.status > 0
                    Layout.preferredHeight: 10
                }
                RowLayout {
                    id: downloadRow
                    objectName: "downloadRow"
                    visible: false
                    Layout.alignment: Qt.AlignHCenter
                    Layout.fillWidth: true
                    Text {
                        id: downloadLabel
                        objectName: "downloadLabel"
                        text: qsTr("下载中：")
                        font.pixelSize: 11
                        color: Colors.blue.normal
                        wrapMode: Text.Wrap
                        Layout.maximumWidth: dialog.width - 60
                    }
                    ProgressBar {
                        id: progress
                        objectName: "progress"
                        from: 1
                        to: 100
                        value: 0
                        Layout.fillWidth: true
                    }
                }
                Item {
                    visible: dialog.status > 0
                    Layout.preferredHeight: 10
                }
                RowLayout {
                    spacing: 10
                    Layout.alignment: Qt.AlignRight
                    Layout.bottomMargin: 20
                    RadiusButton {
                        id: updateButton
                        objectName: "updateButton"
                        visible: dialog.status > 0
                        text: qsTr("更新")
                        Layout.preferredWidth: 80
                        onClicked: dialog.startDownload()
                    }
                    RadiusButton {
                        objectName: "cancelButton"
                        visible: dialog.status <= 0
                        text: qsTr("取消")
                        Layout.preferredWidth: 80
                        onClicked: dialog.close()
                    }
                }
            }
        }
    }
}
