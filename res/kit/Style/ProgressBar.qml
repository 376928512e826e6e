import QtQuick 2.15
import QtQuick.Templates 2.15 as T
import Tobrin.Kit 1.0

// Style: thin progress bar in the accent colour; indeterminate slides a
// segment along the track.
T.ProgressBar {
    id: control
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)

    contentItem: Item {
        implicitWidth: 150
        implicitHeight: 4
        clip: true
        Rectangle {
            id: bar
            height: parent.height
            radius: height / 2
            color: control.enabled ? Theme.primaryColor : Theme.disabledColor
            width: control.indeterminate ? parent.width / 3 : control.visualPosition * parent.width
            XAnimator on x {
                running: control.indeterminate && control.visible
                from: -bar.width
                to: control.width
                duration: 1200
                loops: Animation.Infinite
            }
        }
    }
    background: Rectangle {
        implicitWidth: 150
        implicitHeight: 4
        y: (control.height - height) / 2
        height: 4
        radius: 2
        color: Theme.dividerColor
    }
}
