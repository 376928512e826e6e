.pragma library

// The key names of the OCR shortcut, which the setting "ocrHotkey" stores and
// the global shortcut registration reads back: one pure table, so that every
// recorded combination is one the desktop layer can register.

// Shifted characters are named by the unshifted key that carries them, so
// that Shift+2 reads "Shift", "2" whatever the keyboard produced.
var symbolNames = {}
symbolNames[0x2e] = "."   // Qt.Key_Period
symbolNames[0x3e] = "."   // Qt.Key_Greater
symbolNames[0x2c] = ","   // Qt.Key_Comma
symbolNames[0x3c] = ","   // Qt.Key_Less
symbolNames[0x2f] = "/"   // Qt.Key_Slash
symbolNames[0x3f] = "/"   // Qt.Key_Question
symbolNames[0x3b] = ";"   // Qt.Key_Semicolon
symbolNames[0x3a] = ";"   // Qt.Key_Colon
symbolNames[0x27] = "'"   // Qt.Key_Apostrophe
symbolNames[0x22] = "'"   // Qt.Key_QuoteDbl
symbolNames[0x60] = "`"   // Qt.Key_QuoteLeft
symbolNames[0x7e] = "`"   // Qt.Key_AsciiTilde
symbolNames[0x2d] = "-"   // Qt.Key_Minus
symbolNames[0x5f] = "-"   // Qt.Key_Underscore
symbolNames[0x3d] = "="   // Qt.Key_Equal
symbolNames[0x2b] = "="   // Qt.Key_Plus
symbolNames[0x5b] = "["   // Qt.Key_BracketLeft
symbolNames[0x7b] = "["   // Qt.Key_BraceLeft
symbolNames[0x5d] = "]"   // Qt.Key_BracketRight
symbolNames[0x7d] = "]"   // Qt.Key_BraceRight
symbolNames[0x5c] = "\\"  // Qt.Key_Backslash
symbolNames[0x7c] = "\\"  // Qt.Key_Bar
symbolNames[0x21] = "1"   // Qt.Key_Exclam
symbolNames[0x40] = "2"   // Qt.Key_At
symbolNames[0x23] = "3"   // Qt.Key_NumberSign
symbolNames[0x24] = "4"   // Qt.Key_Dollar
symbolNames[0x25] = "5"   // Qt.Key_Percent
symbolNames[0x5e] = "6"   // Qt.Key_AsciiCircum
symbolNames[0x26] = "7"   // Qt.Key_Ampersand
symbolNames[0x2a] = "8"   // Qt.Key_Asterisk
symbolNames[0x28] = "9"   // Qt.Key_ParenLeft
symbolNames[0x29] = "0"   // Qt.Key_ParenRight

var namedKeys = {}
namedKeys[0x01000013] = "Up"      // Qt.Key_Up
namedKeys[0x01000015] = "Down"    // Qt.Key_Down
namedKeys[0x01000012] = "Left"    // Qt.Key_Left
namedKeys[0x01000014] = "Right"   // Qt.Key_Right
namedKeys[0x20] = "Space"         // Qt.Key_Space
namedKeys[0x01000016] = "PgUp"    // Qt.Key_PageUp
namedKeys[0x01000017] = "PgDown"  // Qt.Key_PageDown
namedKeys[0x01000010] = "Home"    // Qt.Key_Home
namedKeys[0x01000011] = "End"     // Qt.Key_End
namedKeys[0x01000006] = "Insert"  // Qt.Key_Insert
namedKeys[0x01000007] = "Delete"  // Qt.Key_Delete

var keyA = 0x41, keyZ = 0x5a, key0 = 0x30, key9 = 0x39
var keyF1 = 0x01000030, keyF12 = 0x0100003b

// The name of a Qt key code, or "" for a key that has none (modifiers alone,
// Escape, Return, Tab, Backspace and every key not in the table).  Keypad
// digits arrive with the digit's own code and the keypad modifier, which the
// name ignores.
function keyName(key) {
    if (key >= keyA && key <= keyZ)
        return String.fromCharCode(key)
    if (key >= key0 && key <= key9)
        return String.fromCharCode(key)
    if (key >= keyF1 && key <= keyF12)
        return "F" + (key - keyF1 + 1)
    if (namedKeys.hasOwnProperty(key))
        return namedKeys[key]
    if (symbolNames.hasOwnProperty(key))
        return symbolNames[key]
    return ""
}

// The modifiers held, always in the order Alt, Ctrl, Shift.
var altModifier = 0x08000000, controlModifier = 0x04000000, shiftModifier = 0x02000000

function modifierNames(modifiers) {
    var names = []
    if (modifiers & altModifier)
        names.push("Alt")
    if (modifiers & controlModifier)
        names.push("Ctrl")
    if (modifiers & shiftModifier)
        names.push("Shift")
    return names
}

// The combination a key press records: the modifiers and the key's name, or
// null when the key has no name (the shown combination then stays).
function combination(key, modifiers) {
    var name = keyName(key)
    if (name === "")
        return null
    var names = modifierNames(modifiers)
    names.push(name)
    return names
}
