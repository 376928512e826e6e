// Qt Quick tests of the AI settings page, the shortcut picker and the link
// dialog.  The application object is made here, before the test runner would
// make a plain GUI one, as the program makes it.
#include "ai_setup.h"

#include <QApplication>
#include <QtQuickTest>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    AiSetup setup;
    return quick_test_main_with_setup(argc, argv, "pellaro_ai_qml", QUICK_TEST_SOURCE_DIR, &setup);
}
