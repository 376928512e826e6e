.pragma library
// Reading how texts fit from the real items, shared by the UI test programs.

// Whether an item is a Text (the only item type with these two).
function isText(item) {
    return item.truncated !== undefined && item.lineCount !== undefined && item.cursorPosition === undefined
}

// The text that labels an item from above: among the children of the item's
// ancestors, the nearest visible Text that ends above the item's top.
function labelAbove(item) {
    var top = item.mapToItem(null, 0, 0).y
    for (var a = item.parent; a; a = a.parent) {
        var best = null
        var bestBottom = -Infinity
        for (var i = 0; i < a.children.length; ++i) {
            var c = a.children[i]
            if (!isText(c) || !c.visible || c.text === "")
                continue
            var bottom = c.mapToItem(null, 0, c.height).y
            if (bottom <= top && bottom > bestBottom) {
                best = c
                bestBottom = bottom
            }
        }
        if (best)
            return best
    }
    return null
}

// The scene's top of an item and the bottom of another.
function sceneTop(item) { return item.mapToItem(null, 0, 0).y }
function sceneBottom(item) { return item.mapToItem(null, 0, item.height).y }

// Where an editable text (TextEdit, TextArea) ends a line inside a word:
// Latin letters or digits on both sides of a line start, as "before|after".
function brokenWordsInEdit(edit) {
    var broken = []
    var s = edit.text
    for (var i = 1; i < s.length; ++i) {
        if (/[A-Za-z0-9]/.test(s[i - 1]) && /[A-Za-z0-9]/.test(s[i])
                && edit.positionToRectangle(i).y > edit.positionToRectangle(i - 1).y)
            broken.push(s.substring(Math.max(0, i - 8), i) + "|" + s.substring(i, i + 8))
    }
    return broken
}

// The messages a test must not cause: binding loops and errors of the X
// connection.  A test notes their count at its start and compares what
// follows it with nothing.
function trouble(harness) {
    return harness.messagesContaining("Binding loop").concat(harness.messagesContaining("XCB error"))
}
