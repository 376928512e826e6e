// The user's hand for the QML tests: the pointer's moves and clicks sent
// through the X server (the context object `harness`) at the place where an
// item is drawn, so they take the road of user input: the window under the
// pointer, the item on top there, hover and grabs as the user meets them;
// and keys typed where a click put the focus.  The keys live here, beside
// the clicks, because the click into an entry counts with every other click
// against an unwanted double click.

// An item's point in global coordinates, by default its centre, rounded to
// the pixel the pointer can reach.
function at(item, dx, dy) {
    var p = item.mapToGlobal(dx === undefined ? item.width / 2 : dx, dy === undefined ? item.height / 2 : dy)
    return { "x": Math.round(p.x), "y": Math.round(p.y) }
}

// Moves the pointer onto an item (its centre, or the given point of it).
function move(testCase, item, dx, dy) {
    testCase.verify(item, "an item to point at")
    var p = at(item, dx, dy)
    testCase.verify(harness.xMove(p.x, p.y), "the pointer moved to " + p.x + "," + p.y)
}

// When the last click reached the X server.
var lastClick = 0

// A left click on an item (its centre, or the given point of it).  Two
// clicks closer than the double-click interval would be one double click
// (even on two windows), which a hand moving on never makes: the second
// waits.
function click(testCase, item, dx, dy) {
    clickFrom(testCase, item, dx, dy, 0)
}

// A left click on an item's centre that the pointer comes to from `distance`
// pixels up and left, as a hand does: the item has seen the pointer enter
// (its hover) before the press.
function approachAndClick(testCase, item, distance) {
    clickFrom(testCase, item, undefined, undefined, distance)
}

function clickFrom(testCase, item, dx, dy, distance) {
    testCase.verify(item, "an item to click")
    var since = Date.now() - lastClick
    if (since <= Qt.styleHints.mouseDoubleClickInterval)
        testCase.wait(Qt.styleHints.mouseDoubleClickInterval - since + 1)
    var p = at(item, dx, dy)
    if (distance)
        testCase.verify(harness.xMove(p.x - distance, p.y - distance),
                        "the pointer came to " + (p.x - distance) + "," + (p.y - distance))
    testCase.verify(harness.xClick(p.x, p.y, 1), "a click at " + p.x + "," + p.y)
    // The click has reached the server when the tool returns.
    lastClick = Date.now()
}

// Key presses through the X server, one per key: the characters of a string
// (letters and digits) or a list of key names.
function type(testCase, keys) {
    for (var i = 0; i < keys.length; ++i)
        testCase.verify(harness.xKey(keys[i]), "the key " + keys[i])
}

// A click into an entry, then, once it has the focus, keys typed there.
function typeInto(testCase, field, keys) {
    click(testCase, field)
    var p = at(field, 0, 0)
    testCase.tryVerify(function () { return field.activeFocus }, 5000,
                       "focus in " + (field.objectName || field) + " at " + p.x + "," + p.y)
    type(testCase, keys)
}

// The pointer leaves to the screen's far corner, away from every window
// under test (a window unmapped under the pointer makes Qt's X connection
// report BadWindow).
function leave(testCase, screen) {
    testCase.verify(harness.xMove(screen.width - 1, screen.height - 1))
}

// How many pixels of a rectangle of an item (in the item's coordinates) the
// screen shows within `tolerance` (0 to 1) of `color` (a colour or its
// name) in each channel.
function countColor(item, x, y, width, height, color, tolerance) {
    color = Qt.lighter(color, 1)
    var origin = at(item, x, y)
    var n = 0
    for (var j = 0; j < height; ++j)
        for (var i = 0; i < width; ++i) {
            var c = harness.screenPixel(origin.x + i, origin.y + j)
            if (Math.abs(c.r - color.r) <= tolerance && Math.abs(c.g - color.g) <= tolerance
                    && Math.abs(c.b - color.b) <= tolerance)
                ++n
        }
    return n
}
