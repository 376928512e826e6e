import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import Tobrin 1.0
import Tobrin.Kit 1.0
import "qrc:/qt/qml/Tobrin/res/components/net_util.js" as Net

// UserInfoModifyDialog: the larger profile view that the user panel's
// profile button opens.  Changing the profile is not offered yet: the fields
// can be edited but nothing is sent, and the confirm button stays disabled.
DialogWindow {
    id: dialog
    objectName: "userInfoModifyDialog"
    property string imageUrl: ""
    property string phoneNo: ""
    property int sex: 0
    property string userName: ""
    property string userNickName: ""
    readonly property int male: 1
    readonly property string defaultMan: "qrc:/qt/qml/Tobrin/res/imgs/default_man.png"
    readonly property string defaultWoman: "qrc:/qt/qml/Tobrin/res/imgs/default_woman.png"
    // The picture shown: the user's own from the web, or a default picture.
    readonly property string avatarSource: imageUrl === defaultMan || imageUrl === defaultWoman
                                           ? imageUrl : Net.webImage(imageUrl, sex === male ? defaultMan : defaultWoman)
    // The rows' labels share one width, the widest label's, so that the
    // values stand in one column whatever the language makes of the labels.
    readonly property int labelMinWidth: 50
    readonly property int labelWidth: Math.max(labelMinWidth, labelMetrics.widest)
    // The same margin under the button as the other dialogs keep.
    readonly property int bottomMargin: 20

    dialogWidth: 320
    color: "transparent"

    readonly property var fields: [
        { "name": "userNameField", "label": qsTr("用户名："), "hint": qsTr("请输入用户名"), "edit": true },
        { "name": "sexField", "label": qsTr("性别："), "hint": "", "edit": false },
        { "name": "phoneField", "label": qsTr("手机号："), "hint": qsTr("请输入手机号"), "edit": true },
        { "name": "nickField", "label": qsTr("用户昵称："), "hint": qsTr("请输入用户昵称"), "edit": true }
    ]

    FontMetrics {
        id: labelMetrics
        font.pixelSize: 10
        readonly property int widest: {
            var w = 0
            for (var i = 0; i < dialog.fields.length; ++i)
                w = Math.max(w, Math.ceil(advanceWidth(dialog.fields[i].label)))
            return w
        }
    }

    // At sign-out: nothing of the last user stays to be read, not even what
    // was typed into the fields.
    function forgetRecord() {
        imageUrl = ""
        phoneNo = ""
        sex = 0
        userName = ""
        userNickName = ""
        for (var i = 0; i < rows.count; ++i)
            rows.itemAt(i).showRecord()
    }

    Rectangle {
        objectName: "frame"
        width: dialog.width
        // The whole column, the margin under its button included.
        height: column.height
        radius: 6
        gradient: Gradient {
            GradientStop { position: 0.0; color: "#B0D7FE" }
            GradientStop { position: 1.0; color: "#FFFFFF" }
        }
        Shadow { radius: 6 }
    }

    ColumnLayout {
        id: column
        width: dialog.width
        spacing: 12
        DialogHead {
            Layout.fillWidth: true
            title: qsTr("个人资料修改")
            onCloseClicked: dialog.close()
        }
        RoundImage {
            objectName: "avatarImage"
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: 64
            Layout.preferredHeight: 64
            radius: 32
            source: dialog.avatarSource
        }
        Repeater {
            id: rows
            model: dialog.fields
            Rectangle {
                // The field shows the record again, dropping what was typed.
                function showRecord() {
                    field.text = Qt.binding(function () { return recordValue() })
                }
                function recordValue() {
                    return index === 0 ? dialog.userName
                         : index === 1 ? (dialog.sex === dialog.male ? qsTr("男") : qsTr("女"))
                         : index === 2 ? dialog.phoneNo : dialog.userNickName
                }

                Layout.fillWidth: true
                Layout.leftMargin: 6
                Layout.rightMargin: 6
                height: 28
                radius: 14
                color: "#FFFFFF"
                Text {
                    id: rowLabel
                    objectName: modelData.name + "Label"
                    x: 16
                    width: dialog.labelWidth
                    anchors.verticalCenter: parent.verticalCenter
                    text: modelData.label
                    font: labelMetrics.font
                    color: "#323E54"
                }
                TextField {
                    id: field
                    objectName: modelData.name
                    anchors.left: rowLabel.right
                    anchors.right: parent.right
                    anchors.rightMargin: 14
                    anchors.verticalCenter: parent.verticalCenter
                    height: 24
                    topPadding: 0
                    bottomPadding: 0
                    background: null
                    font.pixelSize: 10
                    readOnly: !modelData.edit
                    placeholderText: modelData.hint
                    text: parent.recordValue()
                }
            }
        }
        RadiusButton {
            objectName: "confirmButton"
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: 137
            Layout.bottomMargin: dialog.bottomMargin
            text: qsTr("确认修改")
            font.pixelSize: 10
            enabled: false
        }
    }
}
