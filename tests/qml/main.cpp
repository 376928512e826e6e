// Qt Quick tests of the module Tobrin and the controls kit.
#include "qml_setup.h"

#include <QtQuickTest>

QUICK_TEST_MAIN_WITH_SETUP(pellaro_qml, QmlSetup)
