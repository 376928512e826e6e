import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import QtQuick.Window 2.15
import Tobrin 1.0
import Tobrin.Kit 1.0

// The content of the permission window: the three desktop capabilities the
// application needs, each with its state and an "Add" button, and a picture
// of the one clicked last.  On this desktop the three are: simulated paste
// (an X11 session with the XTEST extension), the mouse's Bluetooth state
// (BlueZ on the system bus) and the screenshot (an X11 screen grab).  None
// can be granted from here, so "Add" asks the hub and then says in the
// window what is missing and how to get it.
Item {
    id: screen

    // The window to bring forward; the enclosing one unless set.
    property var window: Window.window
    property url currentPicture: items[0].picture
    // What the last "Add" said, for the eye and for tests.
    property string hint: ""

    readonly property var items: [item1, item2, item3]

    QtObject {
        id: item1
        readonly property int number: 1
        readonly property string title: qsTr("辅助功能")
        readonly property string subtitle: qsTr("用于语音打字和文字输入")
        readonly property url picture: "qrc:/qt/qml/Tobrin/res/imgs/prem_1.png"
        readonly property string missingHint: qsTr("语音打字通过模拟粘贴输入文字，需要带 XTest 扩展的 X11 会话。请在登录界面选择 X11（Xorg）会话。")
        property bool isPerm: false
    }
    QtObject {
        id: item2
        readonly property int number: 2
        readonly property string title: qsTr("蓝牙")
        readonly property string subtitle: qsTr("用于检查鼠标的连接状态")
        readonly property url picture: "qrc:/qt/qml/Tobrin/res/imgs/prem_2.png"
        readonly property string missingHint: qsTr("查看鼠标的蓝牙状态需要系统总线上的 BlueZ 服务。请安装 bluez 软件包并启动 bluetooth 服务。")
        property bool isPerm: false
    }
    QtObject {
        id: item3
        readonly property int number: 3
        readonly property string title: qsTr("屏幕录制")
        readonly property string subtitle: qsTr("用于截图翻译")
        readonly property url picture: "qrc:/qt/qml/Tobrin/res/imgs/prem_3.png"
        readonly property string missingHint: qsTr("截图翻译需要 X11 屏幕抓取。请在登录界面选择 X11（Xorg）会话。")
        property bool isPerm: false
    }

    function applyNotification(value) {
        if (value === null || value === undefined || typeof value !== "object" || Array.isArray(value))
            return
        if (value.windowActive === true) {
            if (screen.window) {
                screen.window.visible = true
                screen.window.requestActivate()
                screen.window.raise()
            }
            return
        }
        item1.isPerm = value.p1 === true
        item2.isPerm = value.p2 === true
        item3.isPerm = value.p3 === true
    }

    function requestItem(entry) {
        BizDelegate.requestPremission(entry.number)
        screen.hint = entry.isPerm ? qsTr("%1：已可用。").arg(entry.title) : entry.missingHint
    }

    Connections {
        target: BizDelegate
        function onPermission_notificationChanged() {
            screen.applyNotification(BizDelegate.permission_notification)
        }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 8
        anchors.topMargin: 32
        spacing: 6

        Text {
            objectName: "heading"
            text: qsTr("请授权Pellaro所需要的权限，以使用听写翻译等功能。")
            font: Typography.bodyStrong
            color: Theme.textColor
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 6
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.rightMargin: 10
            spacing: 0

            Item {
                Layout.fillWidth: true
                Layout.fillHeight: true
                RoundImage {
                    objectName: "picture"
                    anchors.fill: parent
                    anchors.topMargin: 60
                    anchors.bottomMargin: 60
                    anchors.leftMargin: 30
                    anchors.rightMargin: 30
                    source: screen.currentPicture
                    fillMode: Image.PreserveAspectFit
                    borderWidth: 1
                    borderColor: Theme.controlBorderColor
                    radius: 6
                }
                Text {
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    anchors.margins: 20
                    text: qsTr("（这是示意图）")
                    font: Typography.caption
                    color: Theme.secondaryTextColor
                }
            }

            Item {
                Layout.preferredWidth: 300
                Layout.fillHeight: true
                Column {
                    width: parent.width
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 26
                    Repeater {
                        model: screen.items
                        delegate: Item {
                            id: entry
                            objectName: "item" + modelData.number
                            readonly property var entryData: modelData
                            readonly property bool granted: modelData.isPerm
                            width: parent.width
                            height: 90
                            Rectangle {
                                anchors.fill: parent
                                radius: Theme.radius
                                gradient: Gradient {
                                    orientation: Gradient.Horizontal
                                    GradientStop {
                                        position: 0
                                        color: entry.granted ? "#303498db" : Colors.orange.normal
                                    }
                                    GradientStop { position: 1; color: "transparent" }
                                }
                            }
                            MouseArea {
                                objectName: "itemArea"
                                anchors.fill: parent
                                onClicked: screen.currentPicture = entry.entryData.picture
                            }
                            RowLayout {
                                anchors.fill: parent
                                anchors.leftMargin: 16
                                anchors.rightMargin: 8
                                spacing: 20
                                Column {
                                    spacing: 10
                                    Layout.fillWidth: true
                                    Layout.preferredWidth: 1
                                    Text {
                                        width: parent.width
                                        text: entry.entryData.title
                                        font: Typography.subtitle
                                        fontSizeMode: Text.HorizontalFit
                                        minimumPixelSize: 12
                                        color: Theme.textColor
                                    }
                                    Text {
                                        width: parent.width
                                        text: entry.entryData.subtitle
                                        font: Typography.body
                                        color: Theme.textColor
                                        wrapMode: Text.Wrap
                                        maximumLineCount: 2
                                        elide: Text.ElideRight
                                    }
                                }
                                FilledButton {
                                    objectName: "addButton"
                                    Layout.preferredWidth: 100
                                    Layout.preferredHeight: 36
                                    Layout.topMargin: -16
                                    text: entry.granted ? "" : qsTr("添加")
                                    iconSource: entry.granted ? FluentIcons.graph_Completed : ""
                                    onClicked: screen.requestItem(entry.entryData)
                                }
                            }
                        }
                    }
                }
            }
        }

        Text {
            objectName: "hint"
            visible: screen.hint !== ""
            text: screen.hint
            wrapMode: Text.Wrap
            font: Typography.caption
            color: Theme.textColor
            Layout.fillWidth: true
            Layout.leftMargin: 30
            Layout.rightMargin: 30
            Layout.bottomMargin: 4
        }
    }
}
