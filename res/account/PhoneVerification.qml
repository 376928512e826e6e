import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import Tobrin 1.0
import Tobrin.Kit 1.0
import "qrc:/qt/qml/Tobrin/res/components/net_util.js" as Net

// PhoneVerification: the phone number, the image captcha and the SMS code,
// as the login and the registration ask for them: the three boxes, the
// captcha and SMS requests with their replies, and the wait until the next
// SMS.  What the checks and the replies have to say goes out through
// `message`; the owner shows it in its own message line.
ColumnLayout {
    id: verification

    // The backend's captcha mode: 0 for a login, 1 for a registration.
    property int captchaMode: 0
    property real labelWidth: 52
    property string smsLabel: ""
    property string smsPlaceholder: ""
    // The login's SMS button also takes the marks off the three boxes.
    property bool sendClearsMarks: false

    readonly property alias phoneBox: phone
    readonly property alias captchaBox: captcha
    readonly property alias smsBox: sms
    readonly property real labelNeed: Math.max(phone.labelNeed, captcha.labelNeed, sms.labelNeed)
    // From this many digits on the SMS code counts as typed and its box
    // loses the mark.
    readonly property int smsTypedLength: 4

    // A text for the owner's message line ("" empties it).
    signal showMessage(string text)

    function requestCaptcha() {
        captchaImage.source = ""
        BizDelegate.requestNet(BizEV.CB_EV_SMS_IMAGE_CAPTCHA_GET,
                               JSON.stringify({ "phoneNo": phone.text, "mode": captchaMode }), "", captchaCb)
    }

    // The captcha area as at the start: the button, no picture.
    function resetCaptcha() {
        captchaImage.source = ""
        captchaImage.visible = false
        captchaButton.visible = true
    }

    // The codes go, and the captcha area starts again.
    function clearCodes() {
        captcha.text = ""
        sms.text = ""
        resetCaptcha()
    }

    spacing: 10

    NetworkCB {
        id: captchaCb
        onSuccess: {
            var r = Net.parse(result)
            if (r === null)
                return
            if (r.errorcode === 0) {
                captchaImage.source = "data:image/png;base64," + r.image
            } else {
                verification.showMessage(Net.codeText(AppInfo.error_info_code, r.errorcode))
                verification.resetCaptcha()
            }
        }
        // A failed request leaves no picture to click for a new one: the
        // button comes back, as after a refusal.
        onError: {
            verification.showMessage(Net.errorText(AppInfo.error_info_code, result))
            verification.resetCaptcha()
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
                captcha.marked = false
                verification.showMessage("")
            } else {
                verification.showMessage(Net.codeText(AppInfo.error_info_code, r.errorcode))
            }
        }
        onError: verification.showMessage(Net.errorText(AppInfo.error_info_code, result))
    }
    SmsCountdown { id: countdown }

    InputBox {
        id: phone
        objectName: "phoneBox"
        Layout.fillWidth: true
        labelWidth: verification.labelWidth
        label: qsTr("手机号码")
        placeholder: qsTr("请输入手机号")
        Component.onCompleted: field.forceActiveFocus()
        onTextChanged: {
            marked = !Net.validPhone(text)
            verification.showMessage(marked ? qsTr("手机号格式错误！") : "")
        }
    }
    InputBox {
        id: captcha
        objectName: "captchaBox"
        Layout.fillWidth: true
        labelWidth: verification.labelWidth
        label: qsTr("图形验证码")
        placeholder: qsTr("请输入图形验证码")
        field.validator: RegularExpressionValidator { regularExpression: /^[a-zA-Z0-9]*$/ }
        onTextChanged: if (text.length >= Net.minCaptchaLength) sms.marked = false
        Image {
            id: captchaImage
            objectName: "captchaImage"
            width: 80
            height: 22
            visible: false
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: verification.requestCaptcha()
            }
        }
        RadiusButton {
            id: captchaButton
            objectName: "captchaButton"
            height: 22
            text: qsTr("获取图形码")
            onClicked: {
                if (!Net.validPhone(phone.text)) {
                    phone.marked = true
                    return
                }
                visible = false
                captchaImage.visible = true
                verification.requestCaptcha()
            }
        }
    }
    InputBox {
        id: sms
        objectName: "smsBox"
        Layout.fillWidth: true
        labelWidth: verification.labelWidth
        label: verification.smsLabel
        placeholder: verification.smsPlaceholder
        // The backend's codes are six digits.
        field.validator: RegularExpressionValidator { regularExpression: /^\d{0,6}$/ }
        onTextChanged: if (text.length >= verification.smsTypedLength) marked = false
        RadiusButton {
            id: smsButton
            objectName: "smsButton"
            height: 22
            text: countdown.label
            enabled: captcha.text.length >= Net.minCaptchaLength && !countdown.running
            onClicked: {
                if (verification.sendClearsMarks) {
                    phone.marked = false
                    captcha.marked = false
                    sms.marked = false
                }
                BizDelegate.requestNet(BizEV.CB_EV_SEND_SMS_POST, phone.text, captcha.text.toLowerCase(), smsCb)
            }
        }
    }
}
