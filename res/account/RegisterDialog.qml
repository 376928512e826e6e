import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import Tobrin 1.0
import Tobrin.Kit 1.0
import "qrc:/qt/qml/Tobrin/res/components/net_util.js" as Net

// RegisterDialog: a new account from phone number, SMS code, user name,
// nickname, gender and password.  After the registration the user record is
// fetched and posted to the hub's notification map, and the dialog closes.
DialogWindow {
    id: dialog
    objectName: "registerDialog"

    dialogWidth: 330
    color: "transparent"

    readonly property bool deviceKnown: BizDelegate.sn !== ""
    // One label column, as wide as the widest label in the running language
    // needs.
    readonly property int minLabelWidth: 48
    readonly property real labelWidth: Math.max(minLabelWidth, phoneBox.labelNeed, captchaBox.labelNeed,
                                                smsBox.labelNeed, nameBox.labelNeed, nickBox.labelNeed,
                                                sexBox.labelNeed, passwordBox.labelNeed, confirmBox.labelNeed)

    // The main screen calls this before each opening.  Each field's check
    // runs as it is emptied, so the marks and the message go last.
    function clear() {
        phoneBox.text = ""
        smsBox.text = ""
        nameBox.text = ""
        passwordBox.text = ""
        confirmBox.text = ""
        nickBox.text = ""
        phoneBox.marked = false
        smsBox.marked = false
        nameBox.marked = false
        passwordBox.marked = false
        confirmBox.marked = false
        nickBox.marked = false
        message.text = ""
    }

    // After a registration or a sign-in, and at sign-out: no password or
    // code stays in the dialog (it is made once and reused, and the eye
    // shows the password).
    function clearSecrets() {
        passwordBox.text = ""
        confirmBox.text = ""
        captchaBox.text = ""
        smsBox.text = ""
        passwordBox.marked = false
        confirmBox.marked = false
        smsBox.marked = false
        message.text = ""
        resetCaptcha()
    }

    function showError(text) {
        message.text = Net.errorText(AppInfo.error_info_code, text)
    }

    function requestCaptcha() {
        captchaImage.source = ""
        BizDelegate.requestNet(BizEV.CB_EV_SMS_IMAGE_CAPTCHA_GET,
                               JSON.stringify({ "phoneNo": phoneBox.text, "mode": 1 }), "", captchaCb)
    }

    function resetCaptcha() {
        captchaImage.source = ""
        captchaImage.visible = false
        captchaButton.visible = true
    }

    function stopBusy() {
        registerButton.enableProgress(false)
        registerButton.enabled = Qt.binding(function() { return dialog.deviceKnown })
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
                message.text = Net.codeText(AppInfo.error_info_code, r.errorcode)
                dialog.resetCaptcha()
            }
        }
        onError: dialog.showError(result)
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
                message.text = ""
            } else {
                message.text = Net.codeText(AppInfo.error_info_code, r.errorcode)
            }
        }
        onError: dialog.showError(result)
    }
    NetworkCB {
        id: registerCb
        onSuccess: {
            dialog.stopBusy()
            BizDelegate.requestNet(BizEV.CB_EV_GET_USER_INFO_POST, "", "", userInfoCb)
        }
        onError: {
            dialog.stopBusy()
            dialog.showError(result)
        }
    }
    NetworkCB {
        id: userInfoCb
        onSuccess: {
            if (result === "")
                return
            BizDelegate.postNotice(BizEV.CB_EV_GET_USER_INFO_POST, { "data": result })
            dialog.clear()
            dialog.clearSecrets()
            dialog.close()
        }
        onError: dialog.showError(result)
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

            ColumnLayout {
                spacing: 10
                Layout.fillWidth: true
                Layout.leftMargin: 15
                Layout.rightMargin: 15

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
                        message.text = marked ? qsTr("手机号格式错误！") : ""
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
                    label: qsTr("短信验证码")
                    placeholder: qsTr("请输入短信验证码")
                    field.validator: RegularExpressionValidator { regularExpression: /^\d{0,6}$/ }
                    onTextChanged: if (text !== "") marked = false
                    RadiusButton {
                        id: smsButton
                        objectName: "smsButton"
                        height: 22
                        text: countdown.label
                        enabled: captchaBox.text.length >= Net.minCaptchaLength && !countdown.running
                        onClicked: BizDelegate.requestNet(BizEV.CB_EV_SEND_SMS_POST, phoneBox.text,
                                                          captchaBox.text.toLowerCase(), smsCb)
                    }
                }
                InputBox {
                    id: nameBox
                    objectName: "nameBox"
                    Layout.fillWidth: true
                    labelWidth: dialog.labelWidth
                    label: qsTr("用户名")
                    placeholder: qsTr("请输入用户名")
                    onTextChanged: {
                        marked = !Net.validUserName(text)
                        message.text = marked ? qsTr("用户名格式错误：必须以字母开头，长度3-30位，只能包含字母、数字或下划线") : ""
                    }
                }
                InputBox {
                    id: nickBox
                    objectName: "nickBox"
                    Layout.fillWidth: true
                    labelWidth: dialog.labelWidth
                    label: qsTr("昵称")
                    placeholder: qsTr("请输入昵称")
                    onTextChanged: if (text !== "") marked = false
                }
                InputBox {
                    id: sexBox
                    objectName: "sexBox"
                    Layout.fillWidth: true
                    labelWidth: dialog.labelWidth
                    label: qsTr("性别")
                    field.visible: false
                    // In the place of the hidden field: its text starts where
                    // the other fields' text starts, in their size.  The combo
                    // box indents its text by its left padding twice (the
                    // control's and its text's), hence half the field's.
                    RadiusComboBox {
                        id: sexCombo
                        objectName: "sexCombo"
                        width: sexBox.width - sexBox.tailMargin - sexBox.field.x
                        height: 22
                        leftPadding: sexBox.field.leftPadding / 2
                        font.pixelSize: sexBox.field.font.pixelSize
                        bgColor: "#FFFFFF"
                        model: [qsTr("男"), qsTr("女")]
                    }
                }
                InputBox {
                    id: passwordBox
                    objectName: "passwordBox"
                    Layout.fillWidth: true
                    labelWidth: dialog.labelWidth
                    label: qsTr("登录密码")
                    placeholder: qsTr("请输入登录密码")
                    field.echoMode: TextInput.Password
                    onTextChanged: {
                        marked = !Net.validPassword(text)
                        message.text = marked ? qsTr("密码格式错误：不少于8位，必须由数字、字母、特殊字符组成") : ""
                    }
                    PasswordEye { field: passwordBox.field }
                }
                InputBox {
                    id: confirmBox
                    objectName: "confirmBox"
                    Layout.fillWidth: true
                    labelWidth: dialog.labelWidth
                    label: qsTr("确认密码")
                    placeholder: qsTr("请再次输入密码")
                    field.echoMode: TextInput.Password
                    onTextChanged: {
                        marked = text !== passwordBox.text
                        message.text = marked ? qsTr("两次输入的密码不一致") : ""
                    }
                    PasswordEye { field: confirmBox.field }
                }
                Text {
                    id: message
                    objectName: "message"
                    // May hold a server's message: never markup.
                    textFormat: Text.PlainText
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    font.pixelSize: 10
                    color: "red"
                }
                FilledProgressButton {
                    id: registerButton
                    objectName: "registerButton"
                    Layout.preferredWidth: 137
                    Layout.preferredHeight: 28
                    Layout.alignment: Qt.AlignHCenter
                    Layout.bottomMargin: 6
                    font.pixelSize: 12
                    text: qsTr("立即注册")
                    enabled: dialog.deviceKnown
                    onClicked: {
                        var order = [phoneBox, smsBox, nameBox, passwordBox, nickBox]
                        for (var i = 0; i < order.length; ++i) {
                            if (order[i].text === "") {
                                order[i].marked = true
                                return
                            }
                        }
                        enableProgress(true)
                        var body = {
                            "phoneNo": phoneBox.text,
                            "smsCode": smsBox.text,
                            "userName": nameBox.text,
                            "password": passwordBox.text,
                            "userNickName": nickBox.text,
                            "sex": sexCombo.currentIndex === 0 ? 1 : 2
                        }
                        BizDelegate.requestNet(BizEV.CB_EV_USER_REG_POST, "", JSON.stringify(body), registerCb)
                    }
                }
            }
        }
    }
}
