import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import Tobrin 1.0
import Tobrin.Kit 1.0
import "qrc:/qt/qml/Tobrin/res/components/net_util.js" as Net

// LoginDialog: login by phone number with an image captcha and an SMS code,
// or by user name and password.  A successful login is posted to the hub's
// notification map; the main screen then shows the user and closes this.
DialogWindow {
    id: dialog
    objectName: "loginDialog"
    signal goRegister()

    dialogWidth: 330
    color: "transparent"

    readonly property bool deviceKnown: BizDelegate.sn !== ""
    property alias currentTab: tabs.current

    // One label column for both panes, as wide as the widest label in the
    // running language needs.
    readonly property int minLabelWidth: 52
    readonly property real labelWidth: Math.max(minLabelWidth, verification.labelNeed, nameBox.labelNeed,
                                                passwordBox.labelNeed)

    // Each opening starts without the last attempt's errors.
    onOpening: clearErrors()

    function clearErrors() {
        phoneMessage.text = ""
        nameMessage.text = ""
        for (var box of [verification.phoneBox, verification.captchaBox, verification.smsBox, nameBox, passwordBox])
            box.marked = false
    }

    // After a sign-in, and at sign-out: no password or code stays in the
    // dialog (it is made once and reused, and the eye shows the password).
    function clearSecrets() {
        passwordBox.text = ""
        verification.clearCodes()
    }

    // Closed without a sign-in too (its close button, Escape, the way to the
    // registration), the typed password goes: nobody who opens the dialog
    // later finds it there.
    onVisibleChanged: if (!visible) passwordBox.text = ""

    // At sign-out: nothing of the last user stays to sign in with or to read.
    function clearAll() {
        clearSecrets()
        verification.phoneBox.text = ""
        nameBox.text = ""
        // Emptying the phone field has its check mark the box.
        clearErrors()
    }

    function showError(line, text) {
        line.text = Net.errorText(AppInfo.error_info_code, text)
    }

    // The busy ring's stop also gives the button back to the device rule.
    function stopBusy(button) {
        button.enableProgress(false)
        button.enabled = Qt.binding(function() { return dialog.deviceKnown })
    }

    function post(event, text) {
        BizDelegate.postNotice(event, { "data": text })
    }

    NetworkCB {
        id: phoneLoginCb
        onSuccess: {
            dialog.stopBusy(phoneLogin)
            dialog.clearSecrets()
            dialog.post(BizEV.CB_EV_LOGIN_BY_PHONE_POST, result)
        }
        onError: {
            dialog.stopBusy(phoneLogin)
            dialog.showError(phoneMessage, result)
        }
    }
    NetworkCB {
        id: nameLoginCb
        onSuccess: {
            dialog.stopBusy(nameLogin)
            dialog.clearSecrets()
            dialog.post(BizEV.CB_EV_LOGIN_BY_NAME_POST, result)
        }
        onError: {
            dialog.stopBusy(nameLogin)
            dialog.showError(nameMessage, result)
        }
    }

    Rectangle {
        width: dialog.width
        height: content.implicitHeight + 20
        radius: 6
        gradient: Gradient {
            GradientStop { position: 0.0; color: "#B0D7FE" }
            GradientStop { position: 1.0; color: "#FFFFFF" }
        }

        ColumnLayout {
            id: content
            width: parent.width
            spacing: 10

            DialogHead {
                Layout.fillWidth: true
                onCloseClicked: dialog.close()
            }

            Row {
                id: tabs
                objectName: "loginTabs"
                property int current: 0
                height: 35
                spacing: 20
                Layout.alignment: Qt.AlignHCenter
                Repeater {
                    model: [qsTr("手机快速登录"), qsTr("账号密码登录")]
                    Text {
                        objectName: "loginTab" + index
                        height: 35
                        verticalAlignment: Text.AlignVCenter
                        text: modelData
                        font.pixelSize: 12
                        font.bold: tabs.current === index
                        color: tabs.current === index ? Theme.primaryColor : "#000000"
                        MouseArea {
                            anchors.fill: parent
                            cursorShape: Qt.PointingHandCursor
                            onClicked: tabs.current = index
                        }
                    }
                }
            }

            StackLayout {
                currentIndex: tabs.current
                Layout.fillWidth: true
                Layout.leftMargin: 15
                Layout.rightMargin: 15
                Layout.preferredHeight: 160

                ColumnLayout {
                    spacing: 10
                    PhoneVerification {
                        id: verification
                        Layout.fillWidth: true
                        captchaMode: 0
                        labelWidth: dialog.labelWidth
                        smsLabel: qsTr("手机验证码")
                        smsPlaceholder: qsTr("请输入手机验证码")
                        sendClearsMarks: true
                        onShowMessage: phoneMessage.text = text
                    }
                    Text {
                        id: phoneMessage
                        objectName: "phoneMessage"
                        // May hold a server's message: never markup.
                        textFormat: Text.PlainText
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        font.pixelSize: 11
                        color: Colors.warningColor
                    }
                    FilledProgressButton {
                        id: phoneLogin
                        objectName: "phoneLogin"
                        Layout.preferredWidth: 137
                        Layout.preferredHeight: 28
                        Layout.alignment: Qt.AlignHCenter
                        text: qsTr("登录")
                        enabled: dialog.deviceKnown
                        onClicked: {
                            var phone = verification.phoneBox
                            var sms = verification.smsBox
                            if (!Net.validPhone(phone.text)) {
                                phone.marked = true
                                return
                            }
                            if (sms.text === "") {
                                sms.marked = true
                                return
                            }
                            phoneMessage.text = ""
                            enableProgress(true)
                            BizDelegate.requestNet(BizEV.CB_EV_LOGIN_BY_PHONE_POST, "",
                                                   JSON.stringify({ "phoneNo": phone.text, "smsCode": sms.text }),
                                                   phoneLoginCb)
                        }
                    }
                }

                ColumnLayout {
                    spacing: 10
                    InputBox {
                        id: nameBox
                        objectName: "nameBox"
                        Layout.fillWidth: true
                        labelWidth: dialog.labelWidth
                        label: qsTr("用户名")
                        placeholder: qsTr("请输入用户名")
                        onTextChanged: if (text !== "") marked = false
                    }
                    InputBox {
                        id: passwordBox
                        objectName: "passwordBox"
                        Layout.fillWidth: true
                        labelWidth: dialog.labelWidth
                        label: qsTr("密码")
                        placeholder: qsTr("请输入密码")
                        field.echoMode: TextInput.Password
                        onTextChanged: if (text !== "") marked = false
                        PasswordEye { field: passwordBox.field }
                    }
                    Text {
                        id: nameMessage
                        objectName: "nameMessage"
                        textFormat: Text.PlainText
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        font.pixelSize: 11
                        color: phoneMessage.color
                    }
                    FilledProgressButton {
                        id: nameLogin
                        objectName: "nameLogin"
                        Layout.preferredWidth: 137
                        Layout.preferredHeight: 28
                        Layout.alignment: Qt.AlignHCenter
                        text: qsTr("登录")
                        enabled: dialog.deviceKnown
                        onClicked: {
                            if (nameBox.text === "") {
                                nameBox.marked = true
                                return
                            }
                            if (passwordBox.text === "") {
                                passwordBox.marked = true
                                return
                            }
                            nameMessage.text = ""
                            enableProgress(true)
                            BizDelegate.requestNet(BizEV.CB_EV_LOGIN_BY_NAME_POST, "",
                                                   JSON.stringify({ "userName": nameBox.text, "password": passwordBox.text }),
                                                   nameLoginCb)
                        }
                    }
                    Item { Layout.fillHeight: true }
                }
            }

            Row {
                Layout.alignment: Qt.AlignHCenter
                Layout.bottomMargin: 6
                spacing: 4
                Text {
                    text: qsTr("没有账号？")
                    font.pixelSize: 11
                    color: "#323E54"
                }
                Text {
                    objectName: "registerLink"
                    text: qsTr("去注册")
                    font.pixelSize: 11
                    font.underline: true
                    color: dialog.deviceKnown ? Theme.primaryColor : Theme.disabledTextColor
                    MouseArea {
                        anchors.fill: parent
                        enabled: dialog.deviceKnown
                        cursorShape: Qt.PointingHandCursor
                        onClicked: dialog.goRegister()
                    }
                }
            }
        }
    }
}
