import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import Tobrin.Kit 1.0

// Every control and window part of the kit in one frameless window, with
// Chinese and Latin text, for the gallery test and its screenshots.
FramelessWindow {
    id: gallery
    width: 1220
    height: 660
    fixSize: true
    title: "控件画廊 Kit gallery"
    appBar.showStayTop: true
    appBar.showMaximize: true
    appBar.showIcon: true
    appBar.icon: harness.sampleImage

    property alias plainButton: plainButton
    property alias combo: combo
    property alias copyable: copyable
    property alias ring: ring
    property alias qr: qr
    property alias staggered: staggered
    property alias pages: pages
    property alias tabs: tabs
    property alias menu: menu
    property alias pane: pane
    property alias popup: popup
    property alias dialog: dialog
    property int plainClicks: 0

    // Opens a combo box list, a menu, a pop-up and a dialog so that a
    // screenshot shows them too.
    function openPopups() {
        openCombo.popup.open()
        menu.popup(popups, 190, 0)
        popup.open()
        dialog.open()
    }

    // Shows an info and a warning bar in a place of their own instead of
    // over the top of the window, so that a screenshot shows every control.
    function showInfoBars(duration) {
        infoBar.anchors.top = undefined
        infoBar.anchors.horizontalCenter = undefined
        infoBar.x = Qt.binding(function () {
            return infoSpot.mapToItem(null, (infoSpot.width - infoBar.width) / 2, 0).x
        })
        infoBar.y = Qt.binding(function () { return infoSpot.mapToItem(null, 0, 0).y })
        showInfo("提示信息 Info message", duration)
        showWarning("警告信息 Warning message", duration)
    }

    RowLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 16

        // Buttons and toggles.
        ColumnLayout {
            Layout.alignment: Qt.AlignTop
            Layout.preferredWidth: 220
            spacing: 8
            Label { text: "按钮 Buttons"; font: Typography.subtitle }
            Button { id: plainButton; text: "普通按钮 Button"; onClicked: gallery.plainClicks++ }
            Button { text: "主要按钮 Primary"; highlighted: true }
            Button { text: "禁用 Disabled"; enabled: false }
            FilledButton { text: "提交 Submit" }
            FilledButton { text: "添加 Add"; iconSource: FluentIcons.graph_Add }
            FilledButton { text: "禁用 Disabled"; enabled: false }
            Row {
                spacing: 2
                IconButton { iconSource: FluentIcons.graph_Settings; text: "设置 Settings" }
                IconButton { iconSource: FluentIcons.graph_Pin; iconColor: Theme.primaryColor }
                IconButton { iconSource: FluentIcons.graph_StatusErrorFull; hoverIconColor: "red" }
                IconButton {
                    iconSource: FluentIcons.graph_Copy
                    // Beside its button, where it covers no other control.
                    ToolTip {
                        visible: true
                        text: "提示 Tool tip"
                        x: parent.width + 4
                        y: (parent.height - implicitHeight) / 2
                    }
                }
            }
            CheckBox { text: "选中 Checked"; checked: true }
            CheckBox { text: "未选中 Unchecked" }
            CheckBox { text: "部分 Partial"; tristate: true; checkState: Qt.PartiallyChecked }
            RadioButton { text: "单选 Radio A"; checked: true }
            RadioButton { text: "单选 Radio B" }
            Switch { text: "开关 On"; checked: true }
            Switch { text: "开关 Off" }
        }

        // Inputs and progress.
        ColumnLayout {
            Layout.alignment: Qt.AlignTop
            Layout.preferredWidth: 250
            spacing: 8
            Label { text: "输入 Inputs"; font: Typography.subtitle }
            TextField { Layout.fillWidth: true; text: "文本框 Text field" }
            TextField { Layout.fillWidth: true; placeholderText: "请输入用户名 Username" }
            TextArea { Layout.fillWidth: true; text: "多行文本 Text area\n第二行 second line" }
            ComboBox { id: combo; Layout.fillWidth: true; model: ["中文", "英语 English", "日语 Japanese"] }
            TabBar {
                id: tabs
                TabButton { text: "手机登录"; width: implicitWidth }
                TabButton { text: "账号登录"; width: implicitWidth }
                TabButton { text: "Tab C"; width: implicitWidth }
            }
            ProgressBar { Layout.fillWidth: true; from: 1; to: 100; value: 60 }
            ProgressBar { Layout.fillWidth: true; indeterminate: true }
            Row {
                spacing: 16
                ProgressRing { id: ring; width: 40; height: 40 }
                ProgressRing { width: 40; height: 40; indeterminate: false; progress: 0.7 }
            }
            GroupBox {
                Layout.fillWidth: true
                title: "分组 Group"
                CopyableText {
                    id: copyable
                    width: 210
                    text: "可复制文本 SN: PX-2026-0042"
                }
            }
            ScrollView {
                Layout.fillWidth: true
                Layout.preferredHeight: 60
                ScrollBar.vertical.policy: ScrollBar.AlwaysOn
                clip: true
                Column {
                    Repeater {
                        model: 8
                        Label { text: "滚动行 Scroll line " + index }
                    }
                }
            }
            // Where the info bars show in the screenshots.
            Item {
                id: infoSpot
                Layout.fillWidth: true
                Layout.preferredHeight: 80
            }
        }

        // Pictures, layout and icons.
        ColumnLayout {
            Layout.alignment: Qt.AlignTop
            Layout.fillWidth: true
            spacing: 8
            Label { text: "图像与布局 Pictures and layout"; font: Typography.subtitle }
            Row {
                spacing: 14
                RoundImage { width: 56; height: 56; radius: 28; source: harness.sampleImage; borderWidth: 1; borderColor: Theme.primaryColor }
                RoundImage { width: 90; height: 56; radius: 6; source: harness.sampleImage }
                Rectangle {
                    width: 110; height: 56; radius: 6
                    color: Theme.surfaceColor
                    Shadow { radius: 6 }
                    Label { anchors.centerIn: parent; text: "阴影 Shadow" }
                }
                QrCode {
                    id: qr
                    width: 96; height: 96; margin: 6
                    text: "https://example.com/课程?id=42"
                }
            }
            StaggeredLayout {
                id: staggered
                Layout.fillWidth: true
                Layout.preferredHeight: implicitHeight
                itemWidth: 70
                rowSpacing: 6
                colSpacing: 6
                model: [30, 50, 24, 40, 36, 28, 44, 22]
                delegate: Rectangle {
                    height: modelData
                    radius: 4
                    color: Theme.accentColor.lighter
                    Label { anchors.centerIn: parent; text: index; color: "#FFFFFF" }
                }
            }
            PageRouter {
                id: pages
                Layout.fillWidth: true
                Layout.preferredHeight: 40
                routes: ({ "/a": pageA, "/b": pageB })
                Component.onCompleted: navigate("/a")
            }
            Flow {
                Layout.fillWidth: true
                spacing: 6
                Repeater {
                    model: harness.propertyNames(FluentIcons, "graph_")
                    Icon { iconSource: FluentIcons[modelData]; iconSize: 20 }
                }
            }
            Row {
                spacing: 6
                Repeater {
                    model: [Colors.errorColor, Colors.warningColor, Colors.successColor, Colors.orange.normal,
                            Theme.accentColor.dark, Theme.primaryColor, Theme.accentColor.light, Theme.accentColor.lighter]
                    Rectangle { width: 28; height: 16; radius: 3; color: modelData }
                }
            }
            Item {
                id: popups
                Layout.fillWidth: true
                Layout.preferredHeight: 150
                ComboBox {
                    id: openCombo
                    width: 150
                    model: ["广东话 Cantonese", "上海话", "闽南话 Minnanese", "俄语 Russian"]
                    currentIndex: 1
                }
                Menu {
                    id: menu
                    MenuItem { text: "剪切 Cut"; enabled: false }
                    MenuItem { text: "复制 Copy" }
                    MenuItem { text: "全选 Select all" }
                    MenuSeparator {}
                    MenuItem { text: "开机自动启动 Auto-start"; checkable: true; checked: true }
                }
            }
        }

        // Panes, pop-ups and in-window dialogs.
        ColumnLayout {
            Layout.alignment: Qt.AlignTop
            Layout.preferredWidth: 220
            spacing: 8
            Label { text: "弹出 Pop-ups"; font: Typography.subtitle }
            // A pane takes the window colour: a tinted frame makes it show.
            Rectangle {
                Layout.fillWidth: true
                Layout.preferredHeight: pane.implicitHeight + 16
                radius: 6
                color: Theme.accentColor.lighter
                Pane {
                    id: pane
                    anchors.fill: parent
                    anchors.margins: 8
                    Label { objectName: "paneLabel"; text: "窗格 Pane" }
                }
            }
            Item {
                Layout.fillWidth: true
                Layout.preferredHeight: 60
                Popup {
                    id: popup
                    Label { text: "弹出框 Popup" }
                }
            }
            Item {
                Layout.fillWidth: true
                Layout.preferredHeight: 150
                Dialog {
                    id: dialog
                    width: parent.width
                    title: "对话框 Dialog"
                    Column {
                        spacing: 10
                        Label { text: "保存修改吗？ Save changes?" }
                        Row {
                            spacing: 8
                            Button { objectName: "dialogCancel"; text: "取消 Cancel"; onClicked: dialog.reject() }
                            Button { objectName: "dialogOk"; text: "确定 OK"; highlighted: true; onClicked: dialog.accept() }
                        }
                    }
                }
            }
        }
    }

    Component {
        id: pageA
        Item {
            property alias field: field
            TextField { id: field; anchors.fill: parent; placeholderText: "页面 A Page A" }
        }
    }
    Component {
        id: pageB
        Label { text: "页面 B Page B"; verticalAlignment: Text.AlignVCenter }
    }
}
