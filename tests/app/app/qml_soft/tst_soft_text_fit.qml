import QtQuick 2.15
import QtQuick.Window 2.15
import QtTest 1.15
import Tobrin 1.0
import Tobrin.Kit 1.0
import "../qml/text_fit.js" as Fit
import "../../../qml/pointer.js" as Pointer
import "../../../qml/shots.js" as Shots

// Texts that fit on the software page and in the update dialog, in the
// locale of the run, on a real X server with clicks and key presses through
// it: an open drop-down list leaves the label above its box readable, and
// the update dialog's long texts break between words.
Item {
    id: root
    width: 820
    height: 520

    readonly property bool english: harness.locale === "en_US"

    // Release notes and a download failure as the backend writes them, long
    // enough to wrap over several lines.
    readonly property string notes: "Screenshot translation recognises rotated documents; the dictation "
        + "window remembers its position between sessions; several dialog layouts were corrected."
    readonly property string failure: '{"code":500,"message":"the download server closed the connection before '
        + 'the package was complete","target":"DownloadUpdate"}'

    Window {
        id: host
        x: 40
        y: 40
        width: 820
        height: 520
        visible: true
        color: Theme.windowColor
    }

    Component { id: pageComponent; Page_soft { width: 660; height: 460 } }
    Component { id: dialogComponent; UpdateDialog { } }

    TestCase {
        id: fitTest
        name: "SoftTextFit"
        when: windowShown

        // Binding loops and X errors printed before the running test.
        property int troubleBefore: 0

        function init() {
            troubleBefore = Fit.trouble(harness).length
            BizDelegate.requests = []
            BizDelegate.clearActions()
            BizDelegate.lang_lock = false
        }

        // The pointer leaves the windows before they go: a window unmapped
        // under the pointer makes Qt's X connection report BadWindow.
        function cleanup() {
            Pointer.leave(fitTest, Screen)
            wait(50)
            compare(Fit.trouble(harness).slice(troubleBefore), [])
        }

        function makePage() {
            var page = createTemporaryObject(pageComponent, host.contentItem)
            verify(page)
            host.requestActivate()
            tryCompare(host, "active", true)
            Shots.rendered(fitTest, page)
            return page
        }

        function test_list_opens_below_its_label_data() {
            return [
                { tag: "language", box: "languageBox", label: ["语言:", "Language:"] },
                { tag: "theme", box: "themeBox", label: ["主题:", "Theme:"] }
            ]
        }
        function test_list_opens_below_its_label(row) {
            var page = makePage()
            var box = findChild(page, row.box)
            var label = Fit.labelAbove(box)
            verify(label !== null)
            compare(label.text, english ? row.label[1] : row.label[0])
            Pointer.click(fitTest, box)
            tryCompare(box.popup, "opened", true)
            var top = Fit.sceneTop(box.popup.background)
            verify(top >= Fit.sceneBottom(label),
                   "the list's top " + top + " is above the label's bottom " + Fit.sceneBottom(label))
            if (row.tag === "theme") {
                wait(200)
                Shots.rendered(fitTest, page)
                Shots.save(fitTest, host.contentItem, harness.artefactDir + "/fit_soft_theme_list_" + harness.locale + ".png")
            }
            verify(harness.xKey("Escape"))
            tryCompare(box.popup, "visible", false)
        }

        function openDialog(props) {
            var dialog = createTemporaryObject(dialogComponent, host.contentItem, { transientParent: host })
            verify(dialog)
            for (var key in props)
                dialog[key] = props[key]
            dialog.open()
            tryCompare(dialog, "active", true)
            Shots.rendered(fitTest, dialog.contentItem)
            return dialog
        }

        // Each row shows a long text as the user meets it and gives the text item.
        function test_update_texts_break_between_words_data() {
            return [
                { tag: "release notes",
                  show: function () {
                      var d = openDialog({ status: 1, version_str: "1.8.0", promptText: root.notes, url: "u", md5: "m" })
                      return findChild(d.contentItem, "notes")
                  } },
                { tag: "download failure",
                  show: function () {
                      var d = openDialog({ status: 1, version_str: "1.8.0", promptText: "n", url: "u", md5: "m" })
                      Pointer.click(fitTest, findChild(d.contentItem, "updateButton"))
                      tryVerify(function () { return BizDelegate.requests.length === 1 })
                      BizDelegate.requests[0][3].error(root.failure)
                      return findChild(d.contentItem, "downloadLabel")
                  } }
            ]
        }
        function test_update_texts_break_between_words(row) {
            var text = row.show()
            verify(text !== null)
            tryVerify(function () { return text.visible && text.width > 0 && text.lineCount > 1 }, 3000, "the text wraps")
            // The dialog's layout has taken the new text in.
            Shots.rendered(fitTest, text.Window.window.contentItem)
            var lines = harness.lineBreaks(text)
            compare(lines.lines, text.lineCount)
            compare(lines.brokenWords, [])
            Shots.save(fitTest, text.Window.window.contentItem, harness.artefactDir + "/fit_update_"
                                                           + row.tag.replace(" ", "_") + "_" + harness.locale + ".png")
        }
    }
}
