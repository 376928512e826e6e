// Pictures of the windows under test, for pixel checks and the record.
//
// A window that is shown but not yet exposed (its window manager has not
// mapped it yet, which takes a while on a loaded machine) has drawn no frame;
// grabbing it then renders it off screen on the test's thread while its own
// render thread starts up, and Qt's threaded render loop crashes.  So a grab
// first asks the window for a frame and waits until that frame is drawn.
//
// The attached Window property is looked up in the importing test file's
// imports, so that file imports QtQuick.Window.

function grab(testCase, item) {
    testCase.verify(item.Window !== undefined, "the test file imports QtQuick.Window")
    var w = item.Window.window
    testCase.verify(w !== null, "the item is in a window")
    testCase.tryVerify(function () { return w.visible }, 5000, "the window is shown")
    w.update()
    testCase.verify(testCase.waitForRendering(item, 5000), "the window drew a frame")
    return testCase.grabImage(item)
}

// Saves the picture of an item's window area to path.
function save(testCase, item, path) {
    grab(testCase, item).save(path)
}
