import QtQuick 2.15
import QtQuick.Controls 2.15
import QtTest 1.15
import Tobrin 1.0
import Tobrin.Kit 1.0

// The notice marquee (with short passes: 100 pixels at 1 ms per pixel) and
// the prompt dialog.
Item {
    id: root
    width: 400
    height: 200

    CoolMarquee {
        id: marquee
        x: 50
        y: 50
        width: 100
        height: 30
        speedFactor: 1
        startDelay: 10
        delegate: Text {
            width: 40
            text: modelData ? modelData.title : ""
        }
    }

    Component {
        id: actionRow
        Row {
            property var model: []
            Repeater {
                model: parent.model
                Button { text: modelData }
            }
        }
    }

    PromptDialog {
        id: prompt
    }

    TestCase {
        id: test
        name: "MarqueeAndPrompt"
        when: windowShown

        function notice(title, action, duration) {
            return { "title": title, "url": "", "action": action, "duration": duration, "startMode": 0 }
        }

        function init() {
            mouseMove(root, 5, 5)
            marquee.currentIndex = 0
        }

        function test_waitsForStart() {
            marquee.model = [notice("a", 1, 0)]
            verify(marquee.noticeItem)
            verify(!marquee.noticeItem.visible, "hidden until start()")
            verify(!marquee.running)
        }

        function test_singleNoticeEndsByItsAction_data() {
            return [
                { tag: "action 0 hides", action: 0, visible: false },
                { tag: "action 1 stays centred", action: 1, visible: true }
            ]
        }
        function test_singleNoticeEndsByItsAction(data) {
            marquee.model = [notice("one", data.action, 0)]
            marquee.start()
            tryVerify(function () { return marquee.running }, 1000)
            tryVerify(function () { return !marquee.running }, 2000, "one pass only")
            wait(150)
            verify(!marquee.running, "no second pass")
            compare(marquee.noticeItem.visible, data.visible)
            if (data.visible)
                compare(marquee.noticeItem.x, (marquee.width - marquee.noticeItem.width) / 2)
        }

        function test_noticesFollowEachOther() {
            var seen = []
            var onIndex = function () { seen.push(marquee.currentIndex) }
            marquee.currentIndexChanged.connect(onIndex)
            marquee.model = [notice("a", 1, 0.3), notice("b", 1, 0.3), notice("c", 0, 0.3)]
            marquee.start()
            var passes = 0
            var counting = true
            // Each notice loops for its duration: several passes of 140 ms.
            tryVerify(function () { return marquee.currentIndex === 1 }, 3000)
            tryVerify(function () { return marquee.currentIndex === 2 }, 3000)
            tryVerify(function () { return !marquee.running && !marquee.noticeItem.visible }, 3000,
                      "the last one ends by its action 0")
            marquee.currentIndexChanged.disconnect(onIndex)
            compare(seen, [1, 2])
        }

        function test_hoverPausesThePass() {
            marquee.model = [notice("h", 1, 5)]
            marquee.speedFactor = 20
            marquee.start()
            tryVerify(function () { return marquee.running }, 1000)
            wait(300)
            mouseMove(marquee, 50, 15)
            tryVerify(function () { return marquee.paused }, 1000)
            var x = marquee.noticeItem.x
            wait(300)
            compare(marquee.noticeItem.x, x, "the text stops where it is")
            mouseMove(root, 5, 5)
            tryVerify(function () { return !marquee.paused }, 1000)
            tryVerify(function () { return marquee.noticeItem.x !== x }, 1000)
            marquee.stopLoop()
            marquee.speedFactor = 1
            tryVerify(function () { return !marquee.running }, 5000)
        }

        function test_promptWithoutAction() {
            prompt.title = "提示"
            prompt.promptText = "只有文字"
            prompt.action = null
            prompt.open()
            verify(prompt.visible)
            compare(prompt.actionItem, null)
            compare(findChild(prompt.contentItem, "promptText").text, "只有文字")
            compare(prompt.width, 310)
            prompt.close()
            verify(!prompt.visible)
        }

        function test_promptActionGetsTheModel() {
            prompt.model = ["一", "二"]
            prompt.action = actionRow
            prompt.open()
            verify(prompt.actionItem)
            compare(prompt.actionItem.model, ["一", "二"])
            prompt.model = ["三"]
            compare(prompt.actionItem.model, ["三"])
            prompt.close()
            prompt.action = null
        }
    }
}
