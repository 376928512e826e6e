// Pictures of the windows under test, for pixel checks and the record, and
// the wait for a window's next frame.
//
// A window that is shown but not yet exposed (its window manager has not
// mapped it yet, which takes a while on a loaded machine) has drawn no frame;
// grabbing it then renders it off screen on the test's thread while its own
// render thread starts up, and Qt's threaded render loop crashes.  So a grab
// first has the item rendered by its window's own render loop: an item's
// grabToImage() answers only once the window has rendered it, which an idle
// window does at once and an unmapped one once it is mapped.
//
// TestCase's own waitForRendering() is not used: it counts the window's
// frameSwapped signal with a signal spy that lives on the test's thread while
// the render thread emits into it, and drops the spy as soon as one frame is
// counted; a frame swapped in that moment runs into the freed spy (seen as a
// crash or a std::bad_alloc in the render thread).  grabToImage() hands its
// answer to the test's thread through the event queue.

// How long a loaded machine may take to size a shown window and to draw it.
var waitMs = 15000

// The item a window draws for item: the item itself, or for an item without a
// size of its own, its nearest ancestor with one (at last the window's root,
// which has a size once the window has been shown and placed).
function drawnAs(item) {
    var target = item
    while ((target.width <= 0 || target.height <= 0) && target.parent)
        target = target.parent
    return target
}

// Waits until the item's window, shown, has drawn the item anew after the
// changes made so far.
function rendered(testCase, item) {
    var target = item
    testCase.tryVerify(function () {
        target = drawnAs(item)
        return target.width > 0 && target.height > 0
    }, waitMs, "the item's window has a size")
    var done = false
    testCase.verify(target.grabToImage(function () { done = true }), "the item can be rendered")
    testCase.tryVerify(function () { return done }, waitMs, "the window rendered the item")
}

function grab(testCase, item) {
    rendered(testCase, item)
    return testCase.grabImage(item)
}

// Saves the picture of an item's window area to path.
function save(testCase, item, path) {
    grab(testCase, item).save(path)
}
