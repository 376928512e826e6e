.pragma library

// Helpers of the main screen's parts: replies read as objects, and numbers
// read leniently.

// A reply as an object, or null: a text that is not a JSON object changes
// nothing and is reported once, without its content.
function parseObject(text, what) {
    if (text !== null && typeof text === "object")
        return text
    var value
    try {
        value = JSON.parse(text)
    } catch (e) {
        console.warn("MainScreen:", what, "is not JSON")
        return null
    }
    if (value === null || typeof value !== "object" || Array.isArray(value)) {
        console.warn("MainScreen:", what, "is not a JSON object")
        return null
    }
    return value
}

function toInt(value) {
    var n = Number(value)
    return isFinite(n) ? Math.trunc(n) : 0
}
