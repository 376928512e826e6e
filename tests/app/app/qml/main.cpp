// Qt Quick tests of the root UI, the main window with its tray, and the
// shared controls.  The tray needs a QApplication (it uses the widgets' tray
// icon and menu), so the application object is made here, before the test
// runner would make a plain GUI one.
#include "app_setup.h"

#include <QApplication>
#include <QtQuickTest>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    AppSetup setup;
    return quick_test_main_with_setup(argc, argv, "pellaro_app_qml", QUICK_TEST_SOURCE_DIR, &setup);
}
