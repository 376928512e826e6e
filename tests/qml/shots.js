// Pictures of the windows under test, for pixel checks and the record.
//
// A window that is shown but not yet exposed (its window manager has not
// mapped it yet, which takes a while on a loaded machine) has drawn no frame;
// grabbing it then renders it off screen on the test's thread while its own
// render thread starts up, and Qt's threaded render loop crashes.  So a grab
// first has the item rendered by its window's own render loop: an item's
// grabToImage() answers only once the window has rendered it, which an idle
// window does at once and an unmapped one once it is mapped.

function grab(testCase, item) {
    var rendered = false
    testCase.verify(item.grabToImage(function () { rendered = true }), "the item can be rendered")
    testCase.tryVerify(function () { return rendered }, 15000, "the window rendered the item")
    return testCase.grabImage(item)
}

// Saves the picture of an item's window area to path.
function save(testCase, item, path) {
    grab(testCase, item).save(path)
}
