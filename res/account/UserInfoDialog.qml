import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import QtQuick.Window 2.15
import Tobrin 1.0
import Tobrin.Kit 1.0
import "qrc:/qt/qml/Tobrin/res/components/net_util.js" as Net

// UserInfoDialog: the small panel under the avatar: the profile, the gold
// and silver coin balances, a profile button and logout.  openDig() asks for
// the user record and opens at once; the fields fill in with the reply.
// Like a popup it goes away when the user turns elsewhere: on Escape, and when
// the window it belongs to stops being active; the main screen closes it on
// the other gestures (a press outside it, the avatar again, another page).
DialogWindow {
    id: panel
    objectName: "userInfoDialog"
    property string imageUrl: ""
    property string phoneNo: ""
    property int sex: 0
    property string userName: ""
    property string userNickName: ""
    property int goldCoin: 0
    property int silverCoin: 0
    signal modifyClicked()

    readonly property int male: 1
    readonly property string defaultMan: "qrc:/qt/qml/Tobrin/res/imgs/default_man.png"
    readonly property string defaultWoman: "qrc:/qt/qml/Tobrin/res/imgs/default_woman.png"

    readonly property int margin: 14

    dialogWidth: 200
    centred: false
    // It never takes the keyboard: whether a window manager would activate
    // it is left to chance (openbox does not), so nothing here waits for
    // its activation or its loss; the window it belongs to keeps the focus.
    flags: Qt.Tool | Qt.FramelessWindowHint | Qt.WindowDoesNotAcceptFocus
    modality: Qt.NonModal
    color: "transparent"

    // The user turned to another window, of this program or another one.
    Connections {
        target: panel.transientParent
        function onActiveChanged() {
            if (panel.visible && !panel.transientParent.active)
                panel.close()
        }
    }
    // Whichever window of the program has the keyboard (the panel never has).
    Shortcut {
        sequence: "Esc"
        context: Qt.ApplicationShortcut
        enabled: panel.visible
        onActivated: panel.close()
    }

    function defaultAvatar() {
        return sex === male ? defaultMan : defaultWoman
    }

    // At sign-out: nothing of the last user stays to be read.
    function forgetRecord() {
        imageUrl = ""
        phoneNo = ""
        sex = 0
        userName = ""
        userNickName = ""
        goldCoin = 0
        silverCoin = 0
    }

    function openDig() {
        BizDelegate.requestNet(BizEV.CB_EV_GET_USER_INFO_POST, "", "", userInfoCb)
        open()
    }

    // Fills the fields from a user record (a JSON text); a text that is not
    // JSON changes nothing.
    function applyRecord(text) {
        var d = Net.parse(text)
        if (!d || typeof d !== "object")
            return
        goldCoin = Number(d.goldCoin) || 0
        silverCoin = Number(d.silverCoin) || 0
        sex = Number(d.sex) || 0
        userName = d.userName !== undefined && d.userName !== null ? String(d.userName) : ""
        userNickName = d.userNickName !== undefined && d.userNickName !== null ? String(d.userNickName) : ""
        phoneNo = d.phoneNo !== undefined && d.phoneNo !== null ? String(d.phoneNo) : ""
        // The backend's picture loads from the web only; else the default.
        imageUrl = Net.webImage(d.imageUrl, defaultAvatar())
    }

    NetworkCB {
        id: userInfoCb
        onSuccess: panel.applyRecord(result)
    }
    NetworkCB {
        id: logoutCb
        onSuccess: {
            if (result === "")
                return
            BizDelegate.postNotice(BizEV.CB_EV_LOGOUT_USER_INFO_POST, { "data": result })
        }
    }

    Rectangle {
        id: frame
        width: panel.width
        height: column.childrenRect.height + 2 * panel.margin
        radius: 6
        gradient: Gradient {
            GradientStop { position: 0.0; color: "#E4F1FF" }
            GradientStop { position: 1.0; color: "#FFFFFF" }
        }
        Shadow { radius: 6 }
    }

    ColumnLayout {
        id: column
        x: panel.margin
        y: panel.margin
        width: panel.width - 2 * panel.margin
        spacing: 12
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            RoundImage {
                objectName: "avatarImage"
                Layout.preferredWidth: 42
                Layout.preferredHeight: 42
                radius: 21
                source: panel.imageUrl
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 4
                Text {
                    objectName: "nickName"
                    Layout.fillWidth: true
                    text: panel.userNickName
                    // The user record comes from the backend: never markup.
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.bold: true
                    font.pixelSize: 11
                    color: "#323E54"
                }
                // The phone number moves under the gender when the two do
                // not fit side by side, so it is never cut.
                Flow {
                    objectName: "sexPhoneFlow"
                    Layout.fillWidth: true
                    spacing: 4
                    Row {
                        spacing: 4
                        // Side by side, the phone stands a little further off.
                        rightPadding: 4
                        Icon { iconSource: FluentIcons.graph_People; iconSize: 12; iconColor: "#323E54" }
                        Text {
                            objectName: "sexText"
                            text: panel.sex === panel.male ? qsTr("男") : qsTr("女")
                            font.pixelSize: 11
                            color: "#323E54"
                        }
                    }
                    Row {
                        spacing: 4
                        Icon { iconSource: FluentIcons.graph_Phone; iconSize: 12; iconColor: "#323E54" }
                        Text {
                            objectName: "phoneText"
                            text: panel.phoneNo
                            textFormat: Text.PlainText
                            font.pixelSize: 11
                            color: "#323E54"
                        }
                    }
                }
            }
        }
        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 44
            radius: 6
            color: "#B0D7FE"
            Row {
                anchors.fill: parent
                Repeater {
                    model: [
                        { "icon": "coin_gold.png", "label": qsTr("金豆"), "color": "#F97D1D", "name": "gold" },
                        { "icon": "coin_silver.png", "label": qsTr("银豆"), "color": "#899090", "name": "silver" }
                    ]
                    Item {
                        width: parent.width / 2
                        height: parent.height
                        Column {
                            anchors.centerIn: parent
                            spacing: 2
                            Row {
                                spacing: 4
                                Image {
                                    width: 12
                                    height: 12
                                    anchors.verticalCenter: parent.verticalCenter
                                    source: "qrc:/qt/qml/Tobrin/res/imgs/" + modelData.icon
                                }
                                Text { text: modelData.label; font.pixelSize: 11; color: modelData.color }
                            }
                            Text {
                                objectName: modelData.name + "Coins"
                                anchors.horizontalCenter: parent.horizontalCenter
                                text: index === 0 ? panel.goldCoin : panel.silverCoin
                                font.pixelSize: 11
                                color: modelData.color
                            }
                        }
                    }
                }
            }
        }
        RowLayout {
            Layout.fillWidth: true
            Button {
                objectName: "modifyButton"
                Layout.preferredWidth: 80
                text: qsTr("修改资料")
                font.pixelSize: 10
                onClicked: panel.modifyClicked()
                contentItem: Text {
                    text: parent.text
                    font: parent.font
                    color: Theme.primaryColor
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                background: Rectangle {
                    radius: height / 2
                    color: "transparent"
                    border.color: Theme.primaryColor
                }
            }
            Item { Layout.fillWidth: true }
            RadiusButton {
                objectName: "logoutButton"
                Layout.preferredWidth: 80
                text: qsTr("退出登录")
                font.pixelSize: 10
                onClicked: {
                    BizDelegate.requestNet(BizEV.CB_EV_LOGOUT_USER_INFO_POST, "", "", logoutCb)
                    panel.close()
                    panel.forgetRecord()
                }
            }
        }
    }
}
