import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import Tobrin 1.0
import Tobrin.Kit 1.0

// The device page: the mouse's serial number and firmware version, and its
// DPI level.  The selection follows the hub's dpi_level_index, which the
// mouse's heartbeat sets; a click selects at once and asks the hub to change
// the level, and the next report of the level takes over again.
Item {
    id: page
    objectName: "pageDev"
    property string title
    property int vSpacing: 56

    readonly property bool deviceConnected: BizDelegate.hid_conn_state === HubState.HidAnswering
                                         || BizDelegate.ble_conn_state === HubState.BleConnected
    // The level the user clicked, until the hub reports a level again.
    property int clickedIndex: -1
    readonly property int selectedIndex: clickedIndex >= 0 ? clickedIndex : BizDelegate.dpi_level_index

    readonly property color textColor: "#323E54"

    Connections {
        target: BizDelegate
        function onDpi_level_indexChanged() {
            page.clickedIndex = -1
        }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 12
        spacing: 0

        Item {
            Layout.fillWidth: true
            Layout.preferredHeight: 40
            GradientLabel {
                title: qsTr("设备信息")
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.preferredHeight: page.vSpacing
            Row {
                anchors.verticalCenter: parent.verticalCenter
                spacing: 215
                Column {
                    spacing: 7
                    Label {
                        leftPadding: 6
                        text: qsTr("机器编号：")
                        font.pixelSize: 11
                        color: page.textColor
                    }
                    CopyableText {
                        objectName: "snText"
                        leftPadding: 6
                        text: BizDelegate.sn
                        font.pixelSize: 11
                        color: page.textColor
                    }
                }
                Column {
                    spacing: 7
                    Label {
                        leftPadding: 6
                        text: qsTr("固件版本：")
                        font.pixelSize: 11
                        color: page.textColor
                    }
                    CopyableText {
                        objectName: "firmwareText"
                        leftPadding: 6
                        text: BizDelegate.firmware_ver
                        font.pixelSize: 11
                        color: page.textColor
                    }
                }
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.preferredHeight: 40
            GradientLabel {
                title: qsTr("灵敏度")
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.leftMargin: 18
            Layout.preferredHeight: 46
            Row {
                objectName: "dpiRow"
                anchors.verticalCenter: parent.verticalCenter
                spacing: 70
                Repeater {
                    id: dpiButtons
                    model: BizDelegate.dpi_level_list
                    RadioButton {
                        objectName: "dpi_" + modelData
                        text: modelData
                        font.pixelSize: 11
                        enabled: page.deviceConnected
                        // The buttons exclude each other through the one
                        // selected index, not through toggling.
                        autoExclusive: false
                        checked: index === page.selectedIndex
                        indicator.implicitWidth: 16
                        indicator.implicitHeight: 16
                        contentItem: Text {
                            leftPadding: 16 + 8
                            text: modelData
                            font.pixelSize: 11
                            color: page.textColor
                            opacity: enabled ? 1 : 0.5
                            verticalAlignment: Text.AlignVCenter
                        }
                        onClicked: {
                            page.clickedIndex = index
                            BizDelegate.setDpi(modelData)
                            // A click toggles the button itself; the
                            // selection goes back to following the index.
                            checked = Qt.binding(function () { return index === page.selectedIndex })
                        }
                    }
                }
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
        }
    }
}
