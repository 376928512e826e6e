// The module Tobrin's native side (registration order, event class, qmldir,
// screen grab) and the kit's native parts (icon font, window router exit), on
// a real X server.
#include "biz_ev.h"
#include "hub/hub_states.h"
#include "ui/desktop_image_provider.h"
#include "ui/kit.h"
#include "ui/tobrin_module.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMetaEnum>
#include <QPointer>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Stand-ins for the objects other parts of the program register.
struct Registered {
    // Names of the registrars, in the order the module calls them; checked by
    // registersTheModuleInItsOrder.
    QStringList order;
    // Handed to the module as the AppInfo, SettingsHelper and BizDelegate singletons. QML must
    // later give back these exact objects.
    QObject appInfo;
    QObject settings;
    QObject hub;
};

// Reads, in file order, the NAME = number lines that stand inside a block opened by a line
// starting "const (" and closed by a line that is only ")". A trailing // comment is allowed. For
// example, "FOO_BAR = 12 // note" gives ("FOO_BAR", 12). Lines outside a block, or not of that
// form, are skipped, and a file that cannot be opened gives an empty list.
QList<QPair<QString, int>> readConstList(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    const QRegularExpression entry(QStringLiteral(R"(^\s*([A-Z0-9_]+)\s*=\s*(\d+)\s*(//.*)?\s*$)"));
    QList<QPair<QString, int>> entries;
    bool inBlock = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).chopped(1);
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QLatin1String("const ("))) {
            inBlock = true;
            continue;
        }
        if (inBlock && trimmed == QLatin1String(")")) {
            inBlock = false;
            continue;
        }
        const QRegularExpressionMatch m = entry.match(line);
        if (inBlock && m.hasMatch())
            entries.append({ m.captured(1), m.captured(2).toInt() });
    }
    return entries;
}

// Returns the created object, which the caller owns, or null after printing the component's
// errors.
std::unique_ptr<QObject> create(QQmlEngine &engine, const QByteArray &qml)
{
    QQmlComponent component(&engine);
    component.setData(qml, QUrl(QStringLiteral("file:///inline.qml")));
    std::unique_ptr<QObject> object(component.create());
    if (!object)
        qWarning() << component.errorString();
    return object;
}

} // namespace

// QtTest runs these slots in the declared order. Registration happens once in initTestCase and
// serves all the QML tests after it.
class UiModuleTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void registersTheModuleInItsOrder();
    void bizEvEqualsTheConstantList();
    void qmldirIsWrittenForQt515();
    void importResolvesSingletonsAndTypes();
    void desktopGrabIsTheWholeScreenEveryTime_data();
    void desktopGrabIsTheWholeScreenEveryTime();
    void everyGlyphNameIsInTheIconFont();
    void resolverUsesTheEngineBaseUrl();
    // Last: after QCoreApplication::exit() no further event loop of this
    // thread runs.
    void routerExitEndsTheEventLoopWithItsCode();

private:
    Registered m_registered;
};

// Each registrar the module would call is wrapped so that it first notes its name and then runs
// unchanged. registerTypes runs once for the whole process, since QML type registration is global.
void UiModuleTest::initTestCase()
{
    auto &r = m_registered;
    // Each part notes when the module registers it.
    const auto noted = [&r](const char *name, TobrinPlugin::Registrar registrar) -> TobrinPlugin::Registrar {
        return [&r, name, registrar] {
            r.order << name;
            registrar();
        };
    };
    TobrinModule::Parts parts = TobrinModule::parts<QObject>(&r.appInfo, &r.settings, &r.hub);
    parts.appInfo = noted("AppInfo", parts.appInfo);
    parts.settingsHelper = noted("SettingsHelper", parts.settingsHelper);
    parts.networkCB = noted("NetworkCB", parts.networkCB);
    parts.bizDelegate = noted("BizDelegate", parts.bizDelegate);
    m_registered.appInfo.setObjectName("appInfo");
    m_registered.settings.setObjectName("settings");
    m_registered.hub.setObjectName("hub");
    TobrinModule::registerTypes(parts);
}

void UiModuleTest::registersTheModuleInItsOrder()
{
    QCOMPARE(m_registered.order, QStringList({ "AppInfo", "SettingsHelper", "NetworkCB", "BizDelegate" }));
}

// The list read from PELLARO_BIZ_DEF must have 70 entries. BizEV's BizCodes enumerator must match
// it key for key and value for value, in the same order.
void UiModuleTest::bizEvEqualsTheConstantList()
{
    const auto expected = readConstList(QStringLiteral(PELLARO_BIZ_DEF));
    QCOMPARE(expected.size(), 70);
    const QMetaObject &meta = BizEV::staticMetaObject;
    const int index = meta.indexOfEnumerator("BizCodes");
    QVERIFY(index >= 0);
    const QMetaEnum codes = meta.enumerator(index);
    // BizCodes is registered as a flag, and enumName reports the underlying enum BizCode rather
    // than the flags name.
    QVERIFY(codes.isFlag());
    QCOMPARE(QByteArray(codes.enumName()), QByteArray("BizCode"));
    QCOMPARE(codes.keyCount(), expected.size());
    for (int i = 0; i < codes.keyCount(); ++i) {
        QCOMPARE(QString::fromLatin1(codes.key(i)), expected.at(i).first);
        QCOMPARE(codes.value(i), expected.at(i).second);
    }
    QCOMPARE(int(BizEV::CB_EV_REFRESH_USERBLOCKS), 10068);
}

// Qt 5.15 reads the qmldir from the resource: it must have no byte-order mark and must start with
// "module Tobrin". It must carry no "prefer" line, and App must be its first type entry.
void UiModuleTest::qmldirIsWrittenForQt515()
{
    QFile file(QStringLiteral(":/qt/qml/Tobrin/qmldir"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    QVERIFY2(!text.startsWith("\xEF\xBB\xBF"), "Qt 5.15 reads a byte-order mark as part of the first word");
    const QList<QByteArray> lines = text.trimmed().split('\n');
    QCOMPARE(lines.first(), QByteArray("module Tobrin"));
    QVERIFY(!text.contains("prefer"));
    QCOMPARE(lines.at(1), QByteArray("App 1.0 res/App.qml"));
    // Every entry names a document of the bundle, and every document of the
    // bundle has its entry: a type that cannot be created is a broken page.
    QSet<QString> listed;
    // Every line after the first must be exactly "Type version path", so a four-word singleton
    // line would fail here. Its path must exist under the module's resource prefix.
    for (int i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> words = lines.at(i).simplified().split(' ');
        QCOMPARE(words.size(), 3);
        const QString path = QString::fromLatin1(words.at(2));
        QVERIFY2(QFile::exists(QStringLiteral(":/qt/qml/Tobrin/") + path), qPrintable(path));
        listed.insert(path);
    }
    // The reverse check walks every .qml file under res, in all subdirectories. Each must appear
    // among the listed paths.
    QDirIterator it(QStringLiteral(":/qt/qml/Tobrin/res"), { QStringLiteral("*.qml") }, QDir::Files,
        QDirIterator::Subdirectories);
    while (it.hasNext()) {
        // Stripping the module prefix turns ":/qt/qml/Tobrin/res/App.qml" into "res/App.qml", the
        // form the qmldir uses.
        const QString path = it.next().mid(QStringLiteral(":/qt/qml/Tobrin/").size());
        QVERIFY2(listed.contains(path), qPrintable(path));
    }
}

void UiModuleTest::importResolvesSingletonsAndTypes()
{
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral(":/qt/qml"));
    auto object = create(engine, R"(
        import QtQml 2.15
        import Tobrin 1.0
        QtObject {
            property QtObject info: AppInfo
            property QtObject settings: SettingsHelper
            property QtObject hub: BizDelegate
            property QtObject cb: NetworkCB {}
            property QtObject ev: BizEV {}
            property int first: BizEV.CB_EV_ERRROR
            property int last: BizEV.CB_EV_REFRESH_USERBLOCKS
            property int connected: HubState.BleConnected
            property int answering: HubState.HidAnswering
        })");
    QVERIFY(object);
    QCOMPARE(object->property("info").value<QObject *>(), &m_registered.appInfo);
    QCOMPARE(object->property("settings").value<QObject *>(), &m_registered.settings);
    QCOMPARE(object->property("hub").value<QObject *>(), &m_registered.hub);
    QVERIFY(object->property("cb").value<QObject *>());
    QVERIFY(qobject_cast<BizEV *>(object->property("ev").value<QObject *>()));
    // These are the first and last BizCode values, read in QML through the type name.
    QCOMPARE(object->property("first").toInt(), 9999);
    QCOMPARE(object->property("last").toInt(), 10068);
    // The names of the hub's numbers come with the hub.
    QCOMPARE(object->property("connected").toInt(), int(HubState::BleConnected));
    QCOMPARE(object->property("answering").toInt(), int(HubState::HidAnswering));
}

// Two ids and two colours, each row a new grab: the id must not matter and
// the requested size is ignored.
void UiModuleTest::desktopGrabIsTheWholeScreenEveryTime_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("blue") << "1" << QColor("#3366cc");
    QTest::newRow("orange") << "2" << QColor("#cc6633");
}

// xsetroot paints the X root window a solid colour, so a grab taken after it must show that
// colour. The centre and the bottom-right pixel are checked. The command must exit with 0.
void UiModuleTest::desktopGrabIsTheWholeScreenEveryTime()
{
    QFETCH(QString, id);
    QFETCH(QColor, colour);
    QScreen *screen = QGuiApplication::primaryScreen();
    QVERIFY(screen);
    // The grab is in device pixels: a 1280 by 800 screen at ratio 2 gives 2560 by 1600, whatever
    // size was requested.
    const QSize expected = screen->size() * screen->devicePixelRatio();
    DesktopImageProvider provider;
    QCOMPARE(provider.imageType(), QQmlImageProviderBase::Pixmap);
    QCOMPARE(QProcess::execute("xsetroot", { "-solid", colour.name() }), 0);
    QSize size;
    const QImage image = provider.requestPixmap(id, &size, QSize(16, 16)).toImage();
    QCOMPARE(size, expected);
    QCOMPARE(image.size(), expected);
    QCOMPARE(image.pixelColor(image.width() / 2, image.height() / 2).name(), colour.name());
    QCOMPARE(image.pixelColor(image.width() - 1, image.height() - 1).name(), colour.name());
    // Without a size pointer the grab still works.
    QVERIFY(!provider.requestPixmap("x", nullptr, QSize()).isNull());
}

// The icon font's family must be installed. Every FluentIcons property named graph_* must be a
// single code point that the font has, and there must be at least 40 of them.
void UiModuleTest::everyGlyphNameIsInTheIconFont()
{
    QVERIFY(QFontDatabase().families().contains(QString::fromLatin1(Kit::iconFontFamily())));
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral(":/qt/qml"));
    auto object = create(engine, R"(
        import QtQml 2.15
        import Tobrin.Kit 1.0
        QtObject { property QtObject icons: FluentIcons }
    )");
    QVERIFY(object);
    QObject *icons = object->property("icons").value<QObject *>();
    QVERIFY(icons);
    QCOMPARE(icons->property("fontFamily").toString(), QString::fromLatin1(Kit::iconFontFamily()));
    const QFontMetrics metrics { QFont(QString::fromLatin1(Kit::iconFontFamily())) };
    int glyphs = 0;
    const QMetaObject *meta = icons->metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QByteArray name = meta->property(i).name();
        if (!name.startsWith("graph_"))
            continue;
        // Counting UCS-4 code points lets a glyph outside the basic plane, held as two UTF-16
        // units, count as one character.
        const QVector<uint> ucs4 = meta->property(i).read(icons).toString().toUcs4();
        QVERIFY2(ucs4.size() == 1, name.constData());
        QVERIFY2(metrics.inFontUcs4(ucs4.first()), name.constData());
        ++glyphs;
    }
    QVERIFY(glyphs >= 40);
}

// The singleInstance Probe window is navigated to twice and must come back as the same object, and
// an unknown route gives null. A Timer then calls WindowRouter.exit(931) from inside this test's
// event loop.
void UiModuleTest::routerExitEndsTheEventLoopWithItsCode()
{
    QTemporaryDir dir;
    QFile window(dir.filePath("Probe.qml"));
    QVERIFY(window.open(QIODevice::WriteOnly));
    window.write("import Tobrin.Kit 1.0\n"
                 "FramelessWindow { width: 200; height: 120; visible: true;"
                 " launchMode: WindowRouter.singleInstance }\n");
    window.close();

    // The application's own engine type: its exit() is wired to the event loop.
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral(":/qt/qml"));
    // The expected warning must be registered before loadData triggers it. QtTest fails the
    // function if it never arrives.
    QTest::ignoreMessage(QtWarningMsg, "WindowRouter: no route /nowhere");
    engine.rootContext()->setContextProperty("probeUrl", QUrl::fromLocalFile(window.fileName()));
    engine.loadData(R"(
        import QtQml 2.15
        import Tobrin.Kit 1.0
        QtObject {
            property QtObject first
            property QtObject second
            property QtObject unknown
            Component.onCompleted: {
                WindowRouter.routes = { "/": probeUrl }
                first = WindowRouter.navigate("/")
                second = WindowRouter.navigate("/")
                unknown = WindowRouter.navigate("/nowhere")
            }
            property Timer quit: Timer { interval: 200; running: true; onTriggered: WindowRouter.exit(931) }
        })");
    QCOMPARE(engine.rootObjects().size(), 1);
    QObject *root = engine.rootObjects().first();
    QPointer<QObject> first = root->property("first").value<QObject *>();
    QVERIFY(first);
    QCOMPARE(root->property("second").value<QObject *>(), first.data());
    QVERIFY(!root->property("unknown").value<QObject *>());

    QEventLoop loop;
    // exec returns only when the exit from QML ends the loop, and its value must be the code
    // passed to exit.
    QCOMPARE(loop.exec(), 931);
    // Delivers pending deferred deletions before the check, so a window freed through the event
    // queue also counts as destroyed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY2(first.isNull(), "exit destroys the windows the router made");
}

// Relative paths resolve against the engine's base URL, and an absolute URL passes through
// unchanged. The base ends in "/": without it, "Tobrin" would be replaced rather than extended.
void UiModuleTest::resolverUsesTheEngineBaseUrl()
{
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral(":/qt/qml"));
    engine.setBaseUrl(QUrl(QStringLiteral("qrc:/qt/qml/Tobrin/")));
    auto object = create(engine, R"(
        import QtQml 2.15
        import Tobrin.Kit 1.0
        QtObject {
            property url window: Resolver.toUrl("res/MainWindow.qml")
            property url icon: Resolver.toUrl("logo_win.png")
            property url absolute: Resolver.toUrl("file:///tmp/x.qml")
        })");
    QVERIFY(object);
    QCOMPARE(object->property("window").toUrl(), QUrl("qrc:/qt/qml/Tobrin/res/MainWindow.qml"));
    QCOMPARE(object->property("icon").toUrl(), QUrl("qrc:/qt/qml/Tobrin/logo_win.png"));
    QCOMPARE(object->property("absolute").toUrl(), QUrl("file:///tmp/x.qml"));
}

QTEST_MAIN(UiModuleTest)
#include "ui_module_test.moc"
