import QtQuick 2.15
import QtTest 1.15
import Tobrin 1.0
import Tobrin.Kit 1.0
import "qrc:/qt/qml/Tobrin/res/components/shortcut_keys.js" as ShortcutKeys

// The shortcut picker: its key names, the modifier order, and the dialog's
// recording, reset, confirm and close driven by real key clicks.
Item {
    id: root
    width: 600
    height: 400

    Component {
        id: pickerComponent
        ShortcutPickerButton { x: 20; y: 20; width: 120; height: 28 }
    }

    SignalSpy { id: acceptedSpy; signalName: "accepted" }

    TestCase {
        name: "ShortcutKeyNames"

        function test_keyName_data() {
            var rows = [
                { tag: "A", key: Qt.Key_A, name: "A" },
                { tag: "Z", key: Qt.Key_Z, name: "Z" },
                { tag: "0", key: Qt.Key_0, name: "0" },
                { tag: "9", key: Qt.Key_9, name: "9" },
                { tag: "F1", key: Qt.Key_F1, name: "F1" },
                { tag: "F5", key: Qt.Key_F5, name: "F5" },
                { tag: "F12", key: Qt.Key_F12, name: "F12" },
                { tag: "F13 has no name", key: Qt.Key_F13, name: "" },
                { tag: "Up", key: Qt.Key_Up, name: "Up" },
                { tag: "Down", key: Qt.Key_Down, name: "Down" },
                { tag: "Left", key: Qt.Key_Left, name: "Left" },
                { tag: "Right", key: Qt.Key_Right, name: "Right" },
                { tag: "Space", key: Qt.Key_Space, name: "Space" },
                { tag: "PageUp", key: Qt.Key_PageUp, name: "PgUp" },
                { tag: "PageDown", key: Qt.Key_PageDown, name: "PgDown" },
                { tag: "Home", key: Qt.Key_Home, name: "Home" },
                { tag: "End", key: Qt.Key_End, name: "End" },
                { tag: "Insert", key: Qt.Key_Insert, name: "Insert" },
                { tag: "Delete", key: Qt.Key_Delete, name: "Delete" },
                { tag: "period", key: Qt.Key_Period, name: "." },
                { tag: "greater", key: Qt.Key_Greater, name: "." },
                { tag: "comma", key: Qt.Key_Comma, name: "," },
                { tag: "less", key: Qt.Key_Less, name: "," },
                { tag: "slash", key: Qt.Key_Slash, name: "/" },
                { tag: "question", key: Qt.Key_Question, name: "/" },
                { tag: "semicolon", key: Qt.Key_Semicolon, name: ";" },
                { tag: "colon", key: Qt.Key_Colon, name: ";" },
                { tag: "apostrophe", key: Qt.Key_Apostrophe, name: "'" },
                { tag: "double quote", key: Qt.Key_QuoteDbl, name: "'" },
                { tag: "backquote", key: Qt.Key_QuoteLeft, name: "`" },
                { tag: "tilde", key: Qt.Key_AsciiTilde, name: "`" },
                { tag: "minus", key: Qt.Key_Minus, name: "-" },
                { tag: "underscore", key: Qt.Key_Underscore, name: "-" },
                { tag: "equal", key: Qt.Key_Equal, name: "=" },
                { tag: "plus", key: Qt.Key_Plus, name: "=" },
                { tag: "left bracket", key: Qt.Key_BracketLeft, name: "[" },
                { tag: "left brace", key: Qt.Key_BraceLeft, name: "[" },
                { tag: "right bracket", key: Qt.Key_BracketRight, name: "]" },
                { tag: "right brace", key: Qt.Key_BraceRight, name: "]" },
                { tag: "backslash", key: Qt.Key_Backslash, name: "\\" },
                { tag: "bar", key: Qt.Key_Bar, name: "\\" },
                { tag: "!", key: Qt.Key_Exclam, name: "1" },
                { tag: "@", key: Qt.Key_At, name: "2" },
                { tag: "#", key: Qt.Key_NumberSign, name: "3" },
                { tag: "$", key: Qt.Key_Dollar, name: "4" },
                { tag: "%", key: Qt.Key_Percent, name: "5" },
                { tag: "^", key: Qt.Key_AsciiCircum, name: "6" },
                { tag: "&", key: Qt.Key_Ampersand, name: "7" },
                { tag: "*", key: Qt.Key_Asterisk, name: "8" },
                { tag: "(", key: Qt.Key_ParenLeft, name: "9" },
                { tag: ")", key: Qt.Key_ParenRight, name: "0" },
                { tag: "Shift alone", key: Qt.Key_Shift, name: "" },
                { tag: "Control alone", key: Qt.Key_Control, name: "" },
                { tag: "Alt alone", key: Qt.Key_Alt, name: "" },
                { tag: "Meta alone", key: Qt.Key_Meta, name: "" },
                { tag: "Escape", key: Qt.Key_Escape, name: "" },
                { tag: "Return", key: Qt.Key_Return, name: "" },
                { tag: "Enter", key: Qt.Key_Enter, name: "" },
                { tag: "Tab", key: Qt.Key_Tab, name: "" },
                { tag: "Backtab", key: Qt.Key_Backtab, name: "" },
                { tag: "Backspace", key: Qt.Key_Backspace, name: "" },
                { tag: "CapsLock", key: Qt.Key_CapsLock, name: "" }
            ]
            return rows
        }

        function test_keyName(data) {
            compare(ShortcutKeys.keyName(data.key), data.name)
        }

        function test_modifierOrder_data() {
            return [
                { tag: "none", mods: Qt.NoModifier, names: [] },
                { tag: "keypad only", mods: Qt.KeypadModifier, names: [] },
                { tag: "shift", mods: Qt.ShiftModifier, names: ["Shift"] },
                { tag: "ctrl shift", mods: Qt.ShiftModifier | Qt.ControlModifier, names: ["Ctrl", "Shift"] },
                { tag: "all three", mods: Qt.ShiftModifier | Qt.AltModifier | Qt.ControlModifier,
                  names: ["Alt", "Ctrl", "Shift"] },
                { tag: "alt meta", mods: Qt.AltModifier | Qt.MetaModifier, names: ["Alt"] }
            ]
        }

        function test_modifierOrder(data) {
            compare(ShortcutKeys.modifierNames(data.mods), data.names)
        }

        function test_combinationNeedsAName() {
            compare(ShortcutKeys.combination(Qt.Key_Shift, Qt.ShiftModifier), null)
            compare(ShortcutKeys.combination(Qt.Key_5, Qt.KeypadModifier), ["5"])
            compare(ShortcutKeys.combination(Qt.Key_At, Qt.ShiftModifier), ["Shift", "2"])
        }
    }

    TestCase {
        name: "ShortcutPickerDialog"
        when: windowShown

        function init() {
            acceptedSpy.clear()
        }

        function openPicker() {
            var picker = createTemporaryObject(pickerComponent, root)
            verify(picker)
            acceptedSpy.target = picker
            compare(picker.text, "Ctrl+Shift+A")
            compare(picker.dialog, null)
            mouseClick(picker)
            tryVerify(function () { return picker.dialog !== null && picker.dialog.opened })
            return picker
        }

        function test_keyClicksRecord_data() {
            return [
                { tag: "Ctrl+Shift+X", key: Qt.Key_X, mods: Qt.ControlModifier | Qt.ShiftModifier,
                  names: ["Ctrl", "Shift", "X"] },
                { tag: "Alt+F5", key: Qt.Key_F5, mods: Qt.AltModifier, names: ["Alt", "F5"] },
                { tag: "Alt+Ctrl+Shift+K", key: Qt.Key_K,
                  mods: Qt.AltModifier | Qt.ControlModifier | Qt.ShiftModifier, names: ["Alt", "Ctrl", "Shift", "K"] },
                { tag: "plain key", key: Qt.Key_Q, mods: Qt.NoModifier, names: ["Q"] },
                { tag: "keypad 7", key: Qt.Key_7, mods: Qt.KeypadModifier, names: ["7"] },
                { tag: "Shift+2", key: Qt.Key_At, mods: Qt.ShiftModifier, names: ["Shift", "2"] },
                { tag: "Shift+quote", key: Qt.Key_QuoteDbl, mods: Qt.ShiftModifier, names: ["Shift", "'"] }
            ]
        }

        function test_keyClicksRecord(data) {
            var picker = openPicker()
            var dialog = picker.dialog
            compare(dialog.keysModel, ["Ctrl", "Shift", "A"])
            keyClick(data.key, data.mods)
            compare(dialog.keysModel, data.names)
            compare(picker.current, ["Ctrl", "Shift", "A"], "nothing taken before confirming")
            // The chips show the recorded names.
            var chips = findChild(dialog.contentItem, "chips")
            compare(chips.count, data.names.length)
        }

        function test_keysWithoutNameLeaveCombination_data() {
            return [
                { tag: "Escape", key: Qt.Key_Escape },
                { tag: "Return", key: Qt.Key_Return },
                { tag: "Backspace", key: Qt.Key_Backspace },
                { tag: "Tab", key: Qt.Key_Tab },
                { tag: "Shift alone", key: Qt.Key_Shift }
            ]
        }

        function test_keysWithoutNameLeaveCombination(data) {
            var picker = openPicker()
            var dialog = picker.dialog
            keyClick(Qt.Key_J, Qt.ControlModifier)
            keyClick(data.key)
            compare(dialog.keysModel, ["Ctrl", "J"])
            // Escape closes nothing: the user may be trying to record it.
            wait(50)
            verify(picker.dialog !== null && picker.dialog.opened)
            // The focus stayed in the key area, so the next key still records.
            keyClick(Qt.Key_K, Qt.AltModifier)
            compare(dialog.keysModel, ["Alt", "K"])
        }

        function test_lastCombinationResetAndConfirm() {
            var picker = openPicker()
            var dialog = picker.dialog
            keyClick(Qt.Key_B, Qt.ControlModifier)
            keyClick(Qt.Key_F2, Qt.AltModifier)
            compare(dialog.keysModel, ["Alt", "F2"])
            mouseClick(findChild(dialog.contentItem, "resetButton"))
            compare(dialog.keysModel, ["Ctrl", "Shift", "A"])
            keyClick(Qt.Key_M, Qt.ControlModifier | Qt.AltModifier)
            mouseClick(findChild(dialog.contentItem, "saveButton"))
            compare(acceptedSpy.count, 1)
            compare(picker.current, ["Alt", "Ctrl", "M"])
            compare(picker.text, "Alt+Ctrl+M")
            // Unloaded once closed.
            tryCompare(picker, "dialog", null)
        }

        function test_closeButtonKeepsCombination() {
            var picker = openPicker()
            var dialog = picker.dialog
            keyClick(Qt.Key_P, Qt.ControlModifier)
            mouseClick(findChild(dialog.contentItem, "closeButton"))
            tryCompare(picker, "dialog", null)
            compare(acceptedSpy.count, 0)
            compare(picker.current, ["Ctrl", "Shift", "A"])
            // Opening again starts from the kept combination.
            mouseClick(picker)
            tryVerify(function () { return picker.dialog !== null && picker.dialog.opened })
            compare(picker.dialog.keysModel, ["Ctrl", "Shift", "A"])
        }
    }
}
