import QtQuick 2.15

// InfoBar: short messages stacked at the top of a window; each disappears
// after its duration (ms, default 1500).  `count` is the number shown.
Column {
    id: infoBar
    property int defaultDuration: 1500
    readonly property int count: messages.count
    property int nextKey: 0

    spacing: 6

    // `title`, when given, shows in bold before the text.
    function show(kind, text, duration, title) {
        messages.append({ key: nextKey++, kind: kind, text: String(text),
                          title: title === undefined || title === null ? "" : String(title),
                          duration: duration > 0 ? duration : defaultDuration })
    }
    function showInfo(text, duration, title) { show("info", text, duration, title) }
    function showSuccess(text, duration, title) { show("success", text, duration, title) }
    function showWarning(text, duration, title) { show("warning", text, duration, title) }
    function showError(text, duration, title) { show("error", text, duration, title) }
    // The text of the i-th message shown, for its owner's checks.
    function textAt(i) { return i >= 0 && i < messages.count ? messages.get(i).text : "" }
    function titleAt(i) { return i >= 0 && i < messages.count ? messages.get(i).title : "" }
    function clear() { messages.clear() }

    function remove(key) {
        for (var i = 0; i < messages.count; ++i) {
            if (messages.get(i).key === key) {
                messages.remove(i)
                return
            }
        }
    }

    ListModel { id: messages }

    Repeater {
        model: messages
        delegate: Rectangle {
            readonly property color tone: model.kind === "success" ? Colors.successColor
                                        : model.kind === "warning" ? Colors.warningColor
                                        : model.kind === "error" ? Colors.errorColor : Colors.infoColor
            width: row.implicitWidth + 24
            height: 36
            radius: Theme.radius
            color: Theme.surfaceColor
            border.color: tone
            border.width: 1
            anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
            Shadow { radius: parent.radius }
            Row {
                id: row
                anchors.centerIn: parent
                spacing: 8
                Icon {
                    anchors.verticalCenter: parent.verticalCenter
                    iconSize: 18
                    iconColor: tone
                    iconSource: model.kind === "success" ? FluentIcons.graph_CompletedSolid
                              : model.kind === "warning" ? FluentIcons.graph_Warning
                              : model.kind === "error" ? FluentIcons.graph_ErrorBadge : FluentIcons.graph_Info
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: model.title !== ""
                    text: model.title
                    // Messages may come from a server: shown as they are.
                    textFormat: Text.PlainText
                    font: Typography.bodyStrong
                    color: Theme.textColor
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: model.text
                    textFormat: Text.PlainText
                    font: Typography.body
                    color: Theme.textColor
                }
            }
            Timer {
                interval: model.duration
                running: true
                onTriggered: infoBar.remove(model.key)
            }
        }
    }
}
