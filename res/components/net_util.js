.pragma library

// Helpers of the main screen, the account dialogs and the garden: guarded
// JSON parsing, the error table lookup, the account field rules, the one road
// by which a web address is opened, the one check of a picture address that
// came from the backend, and the list of user blocks in a reply.

var phonePattern = /(\+?86)?1[3-9]\d{9}/
var userNamePattern = /^[A-Za-z][A-Za-z0-9_]{2,29}$/
var passwordCharsPattern = /^[A-Za-z0-9@#$%^&+=!*()_\/\\-]{8,}$/
var passwordSpecialPattern = /[@#$%^&+=!*()_\/\\-]/
var minCaptchaLength = 4

// The parsed text, or null when it is not JSON.
function parse(text) {
    if (typeof text !== "string" || text === "")
        return null
    try {
        return JSON.parse(text)
    } catch (e) {
        return null
    }
}

// The message for an error code; a code the table lacks shows the text of
// "code-1" followed by the number.
function codeText(table, code) {
    var t = table || {}
    var key = "code" + code
    if (t[key] !== undefined && t[key] !== "")
        return t[key]
    return (t["code-1"] || "") + " " + code
}

// The message for an error reply: the table's text for its "errorcode";
// a text that is not JSON is shown unchanged.
function errorText(table, text) {
    var r = parse(text)
    if (r === null || typeof r !== "object" || r.errorcode === undefined)
        return text
    return codeText(table, r.errorcode)
}

function validPhone(text) {
    return phonePattern.test(text)
}

function validUserName(text) {
    return userNamePattern.test(text)
}

function validPassword(text) {
    return passwordCharsPattern.test(text) && /[0-9]/.test(text) && /[A-Za-z]/.test(text)
        && passwordSpecialPattern.test(text)
}

// An address as the browser gets it: trimmed, and "www.…" without a scheme
// made an http address, so that the hub's web-address check can judge it.
function webAddress(url) {
    var u = String(url === undefined || url === null ? "" : url).trim()
    if (/^www\./i.test(u))
        u = "http://" + u
    return u
}

// Opens an address through the hub's one web-address check; false when it
// was refused (no http or https address).
function openWeb(hub, url) {
    var u = webAddress(url)
    if (u === "")
        return false
    return hub.openWebUrl(u)
}

// A picture address from the backend as an Image may load it: only an http
// or https address is loaded; anything else (file:, qrc:, data:, an image
// provider such as image://desktop/, a relative path) gives `fallback`, the
// component's own default picture, or no picture at all.
function webImage(url, fallback) {
    var u = String(url === undefined || url === null ? "" : url).trim()
    if (/^https?:\/\/[^\s\/]/i.test(u))
        return u
    return fallback === undefined || fallback === null ? "" : String(fallback)
}

// The list of user blocks in what a user-blocks reply or refresh carries:
// the list itself, or an object whose "userBlocks" member is the list; null
// when neither holds one.
function userBlockList(value) {
    if (Array.isArray(value))
        return value
    if (value !== null && typeof value === "object" && Array.isArray(value.userBlocks))
        return value.userBlocks
    return null
}
