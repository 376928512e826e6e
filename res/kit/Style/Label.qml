import QtQuick 2.15
import QtQuick.Templates 2.15 as T
import Tobrin.Kit 1.0

// Style: text in the theme's text colour and the body font.
T.Label {
    color: enabled ? Theme.textColor : Theme.disabledTextColor
    linkColor: Theme.primaryColor
    font: Typography.body
}
