import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import Tobrin 1.0
import Tobrin.Kit 1.0

// The main screen's left pane: the four page entries (enabled once the user
// type is known, and only for a page that is part of the build), one entry
// per menu entry of the server, the QR code with its caption, and the
// connection and battery status of the mouse.
ColumnLayout {
    id: pane
    objectName: "leftPane"

    // The main screen: pageAvailable(path).
    property QtObject host: null
    property var menuList: []
    property string qrCodeUrl
    property string qrMemo
    // The fourth page entry, which a joined task selects.
    property Item gardenButton: null

    signal pageChosen(string path)
    signal menuEntryChosen(var entry)

    width: 132
    spacing: 5

    ButtonGroup {
        id: navGroup
        exclusive: true
    }

    Repeater {
        id: navButtons
        model: [
            { "path": "/dev", "label": qsTr("鼠标设置"), "icon": FluentIcons.graph_Mouse },
            { "path": "/ai", "label": qsTr("智能设置"), "icon": FluentIcons.graph_Robot },
            { "path": "/soft", "label": qsTr("软件设置"), "icon": FluentIcons.graph_Settings },
            { "path": "/garden", "label": qsTr("我的菜园"), "icon": FluentIcons.graph_Construction }
        ]
        CheckButton {
            id: navButton
            objectName: "nav" + modelData.path.replace("/", "_")
            Layout.preferredHeight: 36
            Layout.fillWidth: true
            Layout.leftMargin: 12
            text: modelData.label
            icoName: modelData.icon
            ButtonGroup.group: navGroup
            checked: index === 0
            // The page is compiled to tell whether it is part of the build
            // only once the entry can be enabled: not before the first
            // screen shows, while the user state is still unknown.
            enabled: BizDelegate.user_type > HubState.UserUnknown && pane.host !== null
                     && pane.host.pageAvailable(modelData.path)
            opacity: enabled ? 1 : 0.45
            onClicked: pane.pageChosen(modelData.path)
            Component.onCompleted: {
                if (modelData.path === "/garden")
                    pane.gardenButton = navButton
            }
        }
    }

    Repeater {
        id: menuButtons
        model: pane.menuList
        CheckButton {
            objectName: "menu_" + index
            Layout.preferredHeight: 36
            Layout.fillWidth: true
            Layout.leftMargin: 12
            text: modelData && modelData.name !== undefined ? String(modelData.name) : ""
            icoName: FluentIcons.graph_Cloud
            onClicked: {
                pane.menuEntryChosen(modelData)
                // Menu entries are no pages: the entry does not stay selected.
                checked = false
            }
        }
    }

    Item { Layout.fillHeight: true }

    Item {
        objectName: "qrBlock"
        Layout.fillWidth: true
        Layout.leftMargin: 6
        Layout.preferredHeight: 120
        visible: pane.qrMemo !== ""
        QrCode {
            id: qr
            anchors.top: parent.top
            anchors.horizontalCenter: parent.horizontalCenter
            width: 96
            height: 96
            text: pane.qrCodeUrl
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: BizDelegate.openWebUrl(pane.qrCodeUrl)
            }
        }
        Text {
            anchors.top: qr.bottom
            anchors.topMargin: 4
            anchors.left: parent.left
            anchors.right: parent.right
            horizontalAlignment: Text.AlignHCenter
            text: pane.qrMemo
            textFormat: Text.PlainText
            font.pixelSize: 10
            color: Theme.textColor
            elide: Text.ElideRight
        }
    }

    Item { Layout.fillHeight: true }

    // The connection state and the battery level stay together on one
    // line; the two connection icons go on a line above them when the
    // language's words leave no room beside them.
    Flow {
        id: statusRow
        objectName: "statusRow"
        Layout.leftMargin: 12
        Layout.preferredWidth: 132 - 12 - 4
        spacing: 3
        readonly property int ble: BizDelegate.ble_conn_state
        readonly property int hid: BizDelegate.hid_conn_state
        readonly property bool connected: ble === HubState.BleConnected || hid === HubState.HidAnswering
        readonly property color text: Theme.textColor
        readonly property color faint: Qt.rgba(text.r, text.g, text.b, 0.2)
        Icon {
            objectName: "bleIcon"
            height: 18
            iconSource: FluentIcons.graph_Bluetooth
            iconSize: 16
            iconColor: parent.ble === HubState.BleConnected ? Theme.primaryColor
                     : parent.ble === HubState.BleNotFound ? parent.faint : parent.text
        }
        Icon {
            objectName: "usbIcon"
            height: 18
            iconSource: parent.hid === HubState.HidClosed ? FluentIcons.graph_USB : FluentIcons.graph_Connected
            iconSize: 16
            iconColor: parent.hid === HubState.HidAnswering ? Theme.primaryColor
                     : parent.hid === HubState.HidClosed ? parent.faint : parent.text
        }
        Row {
            objectName: "stateGroup"
            spacing: 3
            Text {
                objectName: "connectionText"
                height: 18
                text: statusRow.connected ? qsTr("已连接") : qsTr("未连接")
                font.pixelSize: 11
                verticalAlignment: Text.AlignVCenter
                color: statusRow.connected ? Theme.primaryColor : Qt.rgba(0, 0, 0, 0.5)
            }
            Row {
                objectName: "batteryGroup"
                visible: BizDelegate.battery_level !== 0
                spacing: 3
                Icon {
                    objectName: "batteryIcon"
                    height: 18
                    iconSource: FluentIcons.battery(BizDelegate.battery_level)
                    iconSize: 16
                    iconColor: Theme.primaryColor
                    rotation: 90
                }
                Text {
                    objectName: "batteryText"
                    height: 18
                    text: BizDelegate.battery_level + "%"
                    font.pixelSize: 11
                    verticalAlignment: Text.AlignVCenter
                    color: Theme.primaryColor
                }
            }
        }
    }
}
