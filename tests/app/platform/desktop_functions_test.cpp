/*
 * Checks the desktop functions against fakes. A key injector installed into DesktopBackends
 * records what paste and direct key posts send. A permission probe shows which check and request
 * each permission number reaches. A real QWindow shows how setMacTranslucentBackground changes
 * window flags.
 */
#include "fake_key_injector.h"
#include "fake_permission_probe.h"

#include "platform/desktop_functions.h"
#include "platform/mac_key_codes.h"
#include "platform/x11/desktop_backends.h"

#include <QWindow>
#include <QtTest>

using namespace pellaro::platform;
using Event = FakeKeyInjector::Event;

class DesktopFunctionsTest : public QObject {
    Q_OBJECT
private slots:
    void pasteIsAFullPressAndRelease();
    void withoutKeyAccessNothingIsPosted();
    void permissionsByNumber_data();
    void permissionsByNumber();
    void windowLevelHelper();

private:
    // Ownership moves to DesktopBackends; the raw pointer is kept so the test can read the
    // recorded events afterwards.
    FakeKeyInjector *installInjector(bool available)
    {
        auto injector = std::make_unique<FakeKeyInjector>(available);
        FakeKeyInjector *raw = injector.get();
        DesktopBackends::setKeyInjector(std::move(injector));
        return raw;
    }
};

void DesktopFunctionsTest::pasteIsAFullPressAndRelease()
{
    FakeKeyInjector *injector = installInjector(true);
    pasteText();
    // Paste must be exactly two events: V with Command pressed, then the same key released.
    const std::vector<Event> expected { { mac_key::V, mac_key::FlagCommand, true },
        { mac_key::V, mac_key::FlagCommand, false } };
    QCOMPARE(injector->events, expected);
}

void DesktopFunctionsTest::withoutKeyAccessNothingIsPosted()
{
    // The fake records any post it receives, so an empty list shows that neither paste nor a
    // direct post reached an injector that reports itself unavailable.
    FakeKeyInjector *injector = installInjector(false);
    pasteText();
    postKeyboardEvent(mac_key::C, 0, true);
    QVERIFY(injector->events.empty());
}

void DesktopFunctionsTest::permissionsByNumber_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("expected");
    QTest::addColumn<QString>("checkCall");
    QTest::addColumn<QString>("requestCall");

    // The fake grants Bluetooth only, so each row tells which check answered.
    QTest::newRow("1 accessibility") << 1 << false << "checkAccessibility"
                                     << "requestAccessibility";
    QTest::newRow("2 bluetooth") << 2 << true << "checkBluetooth"
                                 << "requestBluetooth";
    QTest::newRow("3 screen") << 3 << false << "checkRecordScreen"
                              << "requestRecordScreen";
    // Numbers outside 1 to 3 are expected to report granted with no call on the probe, so both
    // call columns are empty.
    QTest::newRow("4 unknown: granted, nothing asked") << 4 << true << ""
                                                       << "";
    QTest::newRow("0 unknown") << 0 << true << ""
                               << "";
}

void DesktopFunctionsTest::permissionsByNumber()
{
    QFETCH(int, index);
    QFETCH(bool, expected);
    QFETCH(QString, checkCall);
    QFETCH(QString, requestCall);

    FakePermissionProbe probe;
    probe.bluetooth = true;
    QCOMPARE(probe.checkPremission(index), expected);
    probe.requestPremission(index);
    QStringList calls;
    // Known numbers log their check before their request; unknown ones log nothing.
    if (!checkCall.isEmpty())
        calls << checkCall << requestCall;
    QCOMPARE(probe.calls, calls);
}

void DesktopFunctionsTest::windowLevelHelper()
{
    QWindow window;
    window.setFlags(Qt::Tool | Qt::WindowTransparentForInput);
    setMacTranslucentBackground(&window);
    // The helper is expected to add stay-on-top, drop input transparency and keep the Tool flag
    // set before the call.
    QVERIFY(window.flags() & Qt::WindowStaysOnTopHint);
    QVERIFY(!(window.flags() & Qt::WindowTransparentForInput));
    QVERIFY(window.flags() & Qt::Tool);
    // A null window must be accepted; the test passes only if this returns.
    setMacTranslucentBackground(nullptr);
}

QTEST_MAIN(DesktopFunctionsTest)
#include "desktop_functions_test.moc"
