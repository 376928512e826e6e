import QtQuick 2.15

// SmsCountdown: the 60-second wait after an SMS code was sent.  `label` is
// the button's text: "获取验证码(59)" down to "(1)", then the plain text again.
QtObject {
    id: countdown
    readonly property int startCount: 59
    property int count: startCount
    readonly property bool running: ticker.running
    property string label: qsTr("获取验证码")

    function start() {
        count = startCount
        ticker.start()
    }

    property Timer ticker: Timer {
        interval: 1000
        repeat: true
        onTriggered: {
            countdown.label = qsTr("获取验证码") + "(" + countdown.count + ")"
            if (countdown.count <= 0) {
                stop()
                countdown.label = qsTr("获取验证码")
            }
            countdown.count -= 1
        }
    }
}
