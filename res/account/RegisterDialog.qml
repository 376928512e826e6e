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
    readonly property real labelWidth: Math.max(minLabelWidth, verification.labelNeed, nameBox.labelNeed,
                                                nickBox.labelNeed, sexBox.labelNeed, passwordBox.labelNeed,
                                                confirmBox.labelNeed)

    // The main screen calls this before each opening.  Each field's check
    // runs as it is emptied, so the marks and the message go last.
    function clear() {
        verification.phoneBox.text = ""
        verification.smsBox.text = ""
        nameBox.text = ""
        passwordBox.text = ""
        confirmBox.text = ""
        nickBox.text = ""
        verification.phoneBox.marked = false
        verification.smsBox.marked = false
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
        verification.clearCodes()
        passwordBox.marked = false
        confirmBox.marked = false
        verification.smsBox.marked = false
        message.text = ""
    }

    function showError(text) {
        message.text = Net.errorText(AppInfo.error_info_code, text)
    }

    function stopBusy() {
        registerButton.enableProgress(false)
        registerButton.enabled = Qt.binding(function() { return dialog.deviceKnown })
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

                PhoneVerification {
                    id: verification
                    Layout.fillWidth: true
                    captchaMode: 1
                    labelWidth: dialog.labelWidth
                    smsLabel: qsTr("短信验证码")
                    smsPlaceholder: qsTr("请输入短信验证码")
                    onShowMessage: message.text = text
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
                        var order = [verification.phoneBox, verification.smsBox, nameBox, passwordBox, nickBox]
                        for (var i = 0; i < order.length; ++i) {
                            if (order[i].text === "") {
                                order[i].marked = true
                                return
                            }
                        }
                        enableProgress(true)
                        var body = {
                            "phoneNo": verification.phoneBox.text,
                            "smsCode": verification.smsBox.text,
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
