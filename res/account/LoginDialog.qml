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
    readonly property real labelWidth: Math.max(minLabelWidth, phoneBox.labelNeed, captchaBox.labelNeed,
                                                smsBox.labelNeed, nameBox.labelNeed, passwordBox.labelNeed)

    // Each opening starts without the last attempt's errors.
    onOpening: clearErrors()

    function clearErrors() {
        phoneMessage.text = ""
        nameMessage.text = ""
        for (var box of [phoneBox, captchaBox, smsBox, nameBox, passwordBox])
            box.marked = false
    }

    // After a sign-in, and at sign-out: no password or code stays in the
    // dialog (it is made once and reused, and the eye shows the password).
    function clearSecrets() {
        passwordBox.text = ""
        captchaBox.text = ""
        smsBox.text = ""
        resetCaptcha()
    }

    // At sign-out: nothing of the last user stays to sign in with or to read.
    function clearAll() {
        clearSecrets()
        phoneBox.text = ""
        nameBox.text = ""
        // Emptying the phone field has its check mark the box.
        clearErrors()
    }

    function showError(line, text) {
        line.text = Net.errorText(AppInfo.error_info_code, text)
    }

    function requestCaptcha() {
        captchaImage.source = ""
        BizDelegate.requestNet(BizEV.CB_EV_SMS_IMAGE_CAPTCHA_GET,
                               JSON.stringify({ "phoneNo": phoneBox.text, "mode": 0 }), "", captchaCb)
    }

    function resetCaptcha() {
        captchaImage.source = ""
        captchaImage.visible = false
        captchaButton.visible = true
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
        id: captchaCb
        onSuccess: {
            var r = Net.parse(result)
            if (r === null)
                return
            if (r.errorcode === 0) {
                captchaImage.source = "data:image/png;base64," + r.image
            } else {
                phoneMessage.text = Net.codeText(AppInfo.error_info_code, r.errorcode)
                dialog.resetCaptcha()
            }
        }
        onError: {
            dialog.showError(phoneMessage, result)
            dialog.resetCaptcha()
        }
    }
    NetworkCB {
        id: smsCb
        onSuccess: {
            var r = Net.parse(result)
            if (r === null)
                return
            if (r.errorcode === 0) {
                countdown.start()
                captchaBox.marked = false
                phoneMessage.text = ""
            } else {
                phoneMessage.text = Net.codeText(AppInfo.error_info_code, r.errorcode)
            }
        }
        onError: dialog.showError(phoneMessage, result)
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
    SmsCountdown { id: countdown }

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
                    InputBox {
                        id: phoneBox
                        objectName: "phoneBox"
                        Layout.fillWidth: true
                        labelWidth: dialog.labelWidth
                        label: qsTr("手机号码")
                        placeholder: qsTr("请输入手机号")
                        Component.onCompleted: field.forceActiveFocus()
                        onTextChanged: {
                            marked = !Net.validPhone(text)
                            phoneMessage.text = marked ? qsTr("手机号格式错误！") : ""
                        }
                    }
                    InputBox {
                        id: captchaBox
                        objectName: "captchaBox"
                        Layout.fillWidth: true
                        labelWidth: dialog.labelWidth
                        label: qsTr("图形验证码")
                        placeholder: qsTr("请输入图形验证码")
                        field.validator: RegularExpressionValidator { regularExpression: /^[a-zA-Z0-9]*$/ }
                        onTextChanged: if (text.length >= Net.minCaptchaLength) smsBox.marked = false
                        Image {
                            id: captchaImage
                            objectName: "captchaImage"
                            width: 80
                            height: 22
                            visible: false
                            MouseArea {
                                anchors.fill: parent
                                cursorShape: Qt.PointingHandCursor
                                onClicked: dialog.requestCaptcha()
                            }
                        }
                        RadiusButton {
                            id: captchaButton
                            objectName: "captchaButton"
                            height: 22
                            text: qsTr("获取图形码")
                            onClicked: {
                                if (!Net.validPhone(phoneBox.text)) {
                                    phoneBox.marked = true
                                    return
                                }
                                visible = false
                                captchaImage.visible = true
                                dialog.requestCaptcha()
                            }
                        }
                    }
                    InputBox {
                        id: smsBox
                        objectName: "smsBox"
                        Layout.fillWidth: true
                        labelWidth: dialog.labelWidth
                        label: qsTr("手机验证码")
                        placeholder: qsTr("请输入手机验证码")
                        onTextChanged: if (text !== "") marked = false
                        RadiusButton {
                            id: smsButton
                            objectName: "smsButton"
                            height: 22
                            text: countdown.label
                            enabled: captchaBox.text.length >= Net.minCaptchaLength && !countdown.running
                            onClicked: {
                                phoneBox.marked = false
                                captchaBox.marked = false
                                smsBox.marked = false
                                BizDelegate.requestNet(BizEV.CB_EV_SEND_SMS_POST, phoneBox.text,
                                                       captchaBox.text.toLowerCase(), smsCb)
                            }
                        }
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
                            if (!Net.validPhone(phoneBox.text)) {
                                phoneBox.marked = true
                                return
                            }
                            if (smsBox.text === "") {
                                smsBox.marked = true
                                return
                            }
                            phoneMessage.text = ""
                            enableProgress(true)
                            BizDelegate.requestNet(BizEV.CB_EV_LOGIN_BY_PHONE_POST, "",
                                                   JSON.stringify({ "phoneNo": phoneBox.text, "smsCode": smsBox.text }),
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
