/*
 * Exercises the hub's action helpers and the platform application launcher with data-driven Qt
 * Test cases. These cover web URL checks, building and opening voice-search URLs, choosing the AI
 * key action, encoding a screenshot as an OCR payload, and parsing and starting desktop entries.
 * For the whole run, initTestCase routes the https, http and file schemes to a UrlCatcher, which
 * records each URL instead of handing it to the desktop, and cleanupTestCase removes those
 * handlers again. Each _data slot declares columns and rows, and QTest feeds them one row at a
 * time into the slot of the same base name through QFETCH. The launcher cases write real files
 * into a QTemporaryDir and poll with QTRY_VERIFY until the started process has made its marker
 * file.
 */
#include "hub/actions/ai_key_action.h"
#include "hub/actions/screenshot_payload.h"
#include "hub/actions/voice_search.h"
#include "hub/actions/web_url.h"
#include "platform/application_launcher.h"

#include <QDesktopServices>
#include <QPainter>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <QtTest>

using namespace pellaro::platform;

// These declarations let AiKeyAction and std::optional<QStringList> be stored in QVariant-backed
// test columns and read back with QFETCH. Without them, addColumn for these two types does not
// compile.
Q_DECLARE_METATYPE(AiKeyAction)
Q_DECLARE_METATYPE(std::optional<QStringList>)

// Catches what the desktop would open.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    // Holds each URL routed here, in arrival order. voiceSearchOpensTheBrowser clears it first,
    // then counts the entries to prove how many opens reached the desktop.
    QList<QUrl> urls;
public slots:
    // setUrlHandler names this slot by the string "open", and QDesktopServices invokes it by name
    // with the QUrl. It must stay a slot with exactly this signature.
    void open(const QUrl &url) { urls << url; }
};

// The catcher_ member lives as long as the test object, so the handlers registered in initTestCase
// always point at a live receiver.
class HubActionsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void webUrls_data();
    void webUrls();

    void voiceSearchUrls_data();
    void voiceSearchUrls();
    void voiceSearchEncodesTheWholeText_data();
    void voiceSearchEncodesTheWholeText();
    void voiceSearchOpensTheBrowser();

    void aiKeyActions_data();
    void aiKeyActions();

    void screenshotPayloadDecodesToTheSamePixels();

    void desktopEntryCommands_data();
    void desktopEntryCommands();
    void launcherStartsWithoutAShell();
    void launcherRefuses_data();
    void launcherRefuses();
    void launcherStartsAnExecutable();

private:
    // The keys are engine indices written as strings, "0" to "2". The voice-search rows expect
    // engines 3 and -1 to find no entry and produce nothing.
    QVariantMap homePages() const
    {
        return { { "0", "https://zero.example" }, { "1", "https://one.example" },
            { "2", "https://two.example" } };
    }
    // This is the receiver for every desktop URL open made during the run, registered in
    // initTestCase.
    UrlCatcher catcher_;
};

void HubActionsTest::initTestCase()
{
    // Once a scheme is registered, QDesktopServices::openUrl for it calls catcher_.open instead of
    // starting an application. The file scheme is routed too, so a file URL that got through would
    // be recorded rather than opened.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher_, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &catcher_, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher_, "open");
}

void HubActionsTest::cleanupTestCase()
{
    // Unregisters the same three schemes so no handler outlives catcher_.
    for (const char *scheme : { "https", "http", "file" })
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
}

void HubActionsTest::webUrls_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("web");
    QTest::newRow("https") << "https://example.com/page?a=1" << true;
    QTest::newRow("http") << "http://example.com" << true;
    // The scheme is expected to compare case-insensitively, so HTTPS counts as web.
    QTest::newRow("upper-case scheme") << "HTTPS://example.com" << true;
    QTest::newRow("file") << "file:///etc/passwd" << false;
    QTest::newRow("javascript") << "javascript:alert(1)" << false;
    QTest::newRow("custom scheme") << "steam://run/1" << false;
    // QUrl parses text without a scheme as a relative path, so it is expected to be rejected.
    QTest::newRow("no scheme") << "www.example.com" << false;
    // This parses with an empty host, and a web scheme alone is not expected to be enough.
    QTest::newRow("no host") << "https:///path" << false;
    QTest::newRow("empty") << "" << false;
}

void HubActionsTest::webUrls()
{
    QFETCH(QString, url);
    QFETCH(bool, web);
    // Tolerant parsing is the mode used for text typed by users, so the rows test the same input
    // they would give.
    QCOMPARE(isWebUrl(QUrl(url, QUrl::TolerantMode)), web);
}

void HubActionsTest::voiceSearchUrls_data()
{
    QTest::addColumn<int>("engine");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // Engine 0 is expected to append /s?wd= to its home page, while engines 1 and 2 append
    // /search?q= to theirs.
    QTest::newRow("engine 0") << 0 << "weather"
                              << "https://zero.example/s?wd=weather";
    QTest::newRow("engine 1") << 1 << "weather"
                              << "https://one.example/search?q=weather";
    QTest::newRow("engine 2") << 2 << "weather"
                              << "https://two.example/search?q=weather";
    // An invalid engine or empty text is expected to give an empty QUrl, whose FullyEncoded string
    // is "".
    QTest::newRow("engine 3: nothing") << 3 << "weather"
                                       << "";
    QTest::newRow("engine -1: nothing") << -1 << "weather"
                                        << "";
    QTest::newRow("empty text: nothing") << 1 << ""
                                         << "";
}

void HubActionsTest::voiceSearchUrls()
{
    QFETCH(int, engine);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    // Comparing the FullyEncoded string checks every percent escape exactly, not just the decoded
    // meaning.
    QCOMPARE(voiceSearchUrl(text, engine, homePages()).toString(QUrl::FullyEncoded), expected);
}

void HubActionsTest::voiceSearchEncodesTheWholeText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("encoded");
    QTest::newRow("space") << "two words"
                           << "two%20words";
    // A literal '+' must be escaped, since a bare '+' in a query is often read as a space.
    QTest::newRow("plus stays a plus") << "c++"
                                       << "c%2B%2B";
    QTest::newRow("ampersand and equals stay in the value") << "a&b=c"
                                                            << "a%26b%3Dc";
    QTest::newRow("hash does not start a fragment") << "#1 song"
                                                    << "%231%20song";
    // The percent sign itself must become %25, so an existing "%41" in the text is not treated as
    // an escape.
    QTest::newRow("percent is not taken as an escape") << "100%41"
                                                       << "100%2541";
    QTest::newRow("Chinese as UTF-8") << "天气"
                                      << "%E5%A4%A9%E6%B0%94";
}

void HubActionsTest::voiceSearchEncodesTheWholeText()
{
    QFETCH(QString, text);
    QFETCH(QString, encoded);
    // Engine 1 fixes the query key as q. The test checks the raw query, then that decoding gives
    // the original text back, then that no fragment was split off.
    const QUrl url = voiceSearchUrl(text, 1, homePages());
    QCOMPARE(url.query(QUrl::FullyEncoded), QStringLiteral("q=") + encoded);
    // For example, "a&b=c" gives the query "q=a%26b%3Dc". queryItemValue decodes that back to
    // "a&b=c", as one item rather than two.
    QCOMPARE(QUrlQuery(url).queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded), text);
    QVERIFY(url.fragment().isEmpty());
}

void HubActionsTest::voiceSearchOpensTheBrowser()
{
    catcher_.urls.clear();
    QVERIFY(voiceSearch(QStringLiteral("a&b"), 0, homePages()));
    QCOMPARE(catcher_.urls.size(), 1);
    QCOMPARE(catcher_.urls.first().toString(QUrl::FullyEncoded),
        QStringLiteral("https://zero.example/s?wd=a%26b"));

    // Each of these four calls is expected to return false and open nothing: an invalid engine,
    // empty text, no home page for the engine, and a home page that is not a web URL. The count
    // therefore stays at 1.
    QVERIFY(!voiceSearch(QStringLiteral("a"), 3, homePages()));
    QVERIFY(!voiceSearch(QString(), 0, homePages()));
    QVERIFY(!voiceSearch(QStringLiteral("a"), 1, {})); // no home page known
    QVERIFY(!voiceSearch(QStringLiteral("a"), 1, { { "1", "file:///tmp" } }));
    QCOMPARE(catcher_.urls.size(), 1);
}

void HubActionsTest::aiKeyActions_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("urlIndex");
    QTest::addColumn<QString>("url");
    QTest::addColumn<int>("appIndex");
    QTest::addColumn<QString>("app");
    // The expected column holds a whole AiKeyAction. Only kind, url and applicationPath are
    // compared.
    QTest::addColumn<AiKeyAction>("expected");

    using K = AiKeyAction::Kind;
    const QString page = QStringLiteral("https://tools.example/chat");
    const QString app = QStringLiteral("/usr/share/applications/editor.desktop");
    // Type 0 takes the page branch and type 1 the application branch; any other type gives the
    // default AiKeyAction. Index 1 uses the configured object, while page index 0 or 2 and
    // application index 0 expect ToggleMainWindow. An empty choice, or a page that is not a web
    // URL, expects the default action.
    QTest::newRow("page chosen") << 0 << 1 << page << 0 << app << AiKeyAction { K::OpenUrl, QUrl(page), {} };
    QTest::newRow("page chosen but empty") << 0 << 1 << "" << 1 << app << AiKeyAction {};
    QTest::newRow("page not a web address") << 0 << 1 << "file:///bin/sh" << 1 << app << AiKeyAction {};
    QTest::newRow("page index 0: main window")
        << 0 << 0 << page << 1 << app << AiKeyAction { K::ToggleMainWindow, {}, {} };
    QTest::newRow("page index 2: main window")
        << 0 << 2 << page << 1 << app << AiKeyAction { K::ToggleMainWindow, {}, {} };
    QTest::newRow("application chosen")
        << 1 << 1 << page << 1 << app << AiKeyAction { K::StartApplication, {}, app };
    QTest::newRow("application chosen but empty") << 1 << 1 << page << 1 << "" << AiKeyAction {};
    QTest::newRow("application index 0: main window")
        << 1 << 1 << page << 0 << app << AiKeyAction { K::ToggleMainWindow, {}, {} };
    QTest::newRow("type 2: nothing") << 2 << 1 << page << 1 << app << AiKeyAction {};
    QTest::newRow("type -1: nothing") << -1 << 0 << page << 0 << app << AiKeyAction {};
}

void HubActionsTest::aiKeyActions()
{
    QFETCH(int, type);
    QFETCH(int, urlIndex);
    QFETCH(QString, url);
    QFETCH(int, appIndex);
    QFETCH(QString, app);
    QFETCH(AiKeyAction, expected);
    // These maps mimic stored entries with name and url keys. The application path is passed under
    // the key "url" as well.
    const QVariantMap urlObj { { "name", "page" }, { "url", url } };
    const QVariantMap appObj { { "name", "app" }, { "url", app } };
    const AiKeyAction action = aiKeyActionFor(type, urlIndex, urlObj, appIndex, appObj);
    // The fields are compared one by one, so a mismatch names the exact field.
    QCOMPARE(int(action.kind), int(expected.kind));
    QCOMPARE(action.url, expected.url);
    QCOMPARE(action.applicationPath, expected.applicationPath);
}

void HubActionsTest::screenshotPayloadDecodesToTheSamePixels()
{
    // The odd 37x21 size and varying alpha (128 + x, up to 164) make the round trip keep every
    // channel. The largest values are 36*7 = 252 and 20*11 = 220, so every channel stays within
    // 0..255.
    QImage image(37, 21, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgba(x * 7, y * 11, (x * y) % 256, 128 + x));

    const QByteArray payload = ocrPayload(image);
    QVERIFY(!payload.isEmpty());
    // This reads one byte past size(). QByteArray keeps a '\0' there, and the test requires it so
    // the payload can be used as a C string.
    QCOMPARE(payload.constData()[payload.size()], '\0');
    // Standard Base64: no URL-safe alphabet, padded.
    QVERIFY(QRegularExpression(QStringLiteral("^[A-Za-z0-9+/]+={0,2}$"))
                .match(QString::fromLatin1(payload))
                .hasMatch());

    // The decoded bytes must begin with the eight-byte PNG file signature, so the payload is
    // expected to be Base64 of a PNG file.
    const QByteArray png = QByteArray::fromBase64(payload);
    QVERIFY(png.startsWith("\x89PNG\r\n\x1a\n"));
    QImage decoded;
    QVERIFY(decoded.loadFromData(png, "PNG"));
    // The image is converted back to ARGB32 first because the PNG loader may return another
    // format. The pixels must then match exactly.
    QCOMPARE(decoded.convertToFormat(QImage::Format_ARGB32), image);

    // A null image is expected to give an empty payload, not an encoded empty PNG.
    QVERIFY(ocrPayload(QImage()).isEmpty());
}

void HubActionsTest::desktopEntryCommands_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<std::optional<QStringList>>("expected");

    using L = std::optional<QStringList>;
    // L() (std::nullopt) marks an entry the parser must reject. A list gives the exact argv
    // expected.
    QTest::newRow("plain") << "[Desktop Entry]\nName=Editor\nExec=gedit\n" << L(QStringList { "gedit" });
    // Field codes such as %U and %f are removed outright, leaving no empty argument in their
    // place.
    QTest::newRow("field codes dropped") << "[Desktop Entry]\nExec=gedit %U --new-window %f\n"
                                         << L(QStringList { "gedit", "--new-window" });
    QTest::newRow("quoted argument with spaces") << "[Desktop Entry]\nExec=\"/opt/My App/run\" --x\n"
                                                 << L(QStringList { "/opt/My App/run", "--x" });
    QTest::newRow("escapes inside quotes") << "[Desktop Entry]\nExec=tool \"say \\\\\"hi\\\\\" \\\\$HOME\"\n"
                                           << L(QStringList { "tool", "say \"hi\" $HOME" });
    QTest::newRow("shell text stays one argument") << "[Desktop Entry]\nExec=tool \"a; rm -rf ~\"\n"
                                                   << L(QStringList { "tool", "a; rm -rf ~" });
    // A doubled %% becomes one literal %.
    QTest::newRow("percent escaped") << "[Desktop Entry]\nExec=tool 100%%\n"
                                     << L(QStringList { "tool", "100%" });
    QTest::newRow("other groups ignored") << "[Desktop Action new]\nExec=other\n[Desktop Entry]\nExec=main\n"
                                          << L(QStringList { "main" });
    // Only a key exactly equal to "Exec" counts, with blanks around '=' allowed. ExecX is ignored.
    QTest::newRow("localised keys are not Exec") << "[Desktop Entry]\nExecX=no\nExec = yes\n"
                                                 << L(QStringList { "yes" });
    QTest::newRow("no Exec") << "[Desktop Entry]\nName=Nothing\n" << L();
    QTest::newRow("Exec outside the main group") << "[Desktop Action x]\nExec=other\n" << L();
    // A quote left open rejects the whole entry instead of taking the rest of the line.
    QTest::newRow("unterminated quote") << "[Desktop Entry]\nExec=\"tool\n" << L();
    // If removing field codes leaves no program, nothing is returned.
    QTest::newRow("only a field code") << "[Desktop Entry]\nExec=%U\n" << L();
}

void HubActionsTest::desktopEntryCommands()
{
    QFETCH(QString, entry);
    QFETCH(std::optional<QStringList>, expected);
    QCOMPARE(ApplicationLauncher::commandFromDesktopEntry(entry), expected);
}

void HubActionsTest::launcherStartsWithoutAShell()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Through a shell, this would make two files, "made" and "injected".
    const QString target = dir.filePath(QStringLiteral("made;touch injected"));
    const QString entryPath = dir.filePath(QStringLiteral("touch.desktop"));
    QFile entry(entryPath);
    QVERIFY(entry.open(QIODevice::WriteOnly));
    // arg() fills only the %1 marker with target. The %U in the same text stays literal and is a
    // field code the launcher drops.
    entry.write(QStringLiteral("[Desktop Entry]\nType=Application\nName=Touch\nExec=touch \"%1\" %U\n")
                    .arg(target)
                    .toUtf8());
    entry.close();

    // start is expected to return once the process is launched, so QTRY_VERIFY polls until touch
    // has run.
    QVERIFY(ApplicationLauncher::start(entryPath));
    QTRY_VERIFY(QFile::exists(target));
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("injected"))));
    // The working directory is checked too, since a split command would have created "injected"
    // there.
    QVERIFY(!QFile::exists(QDir::current().filePath(QStringLiteral("injected"))));

    // Nor is a variable expanded: a shell would make "$HOME" the home folder.
    const QString kept = dir.filePath(QStringLiteral("a;b $HOME"));
    const QString variableEntry = dir.filePath(QStringLiteral("variable.desktop"));
    QFile second(variableEntry);
    QVERIFY(second.open(QIODevice::WriteOnly));
    second.write(QStringLiteral("[Desktop Entry]\nType=Application\nName=Touch\nExec=touch \"%1\"\n")
                     .arg(QString(kept).replace(QLatin1Char('$'), QLatin1String("\\\\$")))
                     .toUtf8());
    second.close();
    QVERIFY(ApplicationLauncher::start(variableEntry));
    // This file exists only if $HOME reached touch unexpanded.
    QTRY_VERIFY(QFile::exists(kept));
}

void HubActionsTest::launcherRefuses_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("contents"); // empty: no such file
    QTest::addColumn<bool>("executable");

    // Every row expects start to return false. Contents are written only when non-empty.
    QTest::newRow("missing entry") << "missing.desktop" << QByteArray() << false;
    // An unquoted ';' is expected to make the entry refused, rather than split or passed on.
    QTest::newRow("shell syntax in Exec")
        << "bad.desktop" << QByteArray("[Desktop Entry]\nType=Application\nName=Bad\nExec=touch x; id\n")
        << false;
    QTest::newRow("program that does not exist")
        << "nowhere.desktop" << QByteArray("[Desktop Entry]\nType=Application\nName=N\nExec=/nonexistent/x\n")
        << false;
    QTest::newRow("no Exec") << "none.desktop" << QByteArray("[Desktop Entry]\nType=Application\nName=N\n")
                             << false;
    // Even with the executable bit set, a desktop entry lacking Exec is expected to be refused,
    // not run as a program.
    QTest::newRow("executable entry without Exec")
        << "marked.desktop" << QByteArray("[Desktop Entry]\nType=Application\nName=N\n") << true;
    QTest::newRow("plain file, not executable") << "notes.txt" << QByteArray("text\n") << false;
    // An empty fileName makes path the temporary directory itself.
    QTest::newRow("folder") << "" << QByteArray() << false;
}

void HubActionsTest::launcherRefuses()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, contents);
    QFETCH(bool, executable);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = fileName.isEmpty() ? dir.path() : dir.filePath(fileName);
    if (!contents.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(contents);
        file.close();
        if (executable)
            QVERIFY(file.setPermissions(file.permissions() | QFileDevice::ExeOwner));
    }
    QVERIFY(!ApplicationLauncher::start(path));
}

// A file that is not a desktop entry starts when it is executable.
void HubActionsTest::launcherStartsAnExecutable()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString made = dir.filePath(QStringLiteral("made"));
    // The space in the name requires the path to reach the process as one argument. The #!/bin/sh
    // line lets the system run the script once ExeOwner is set.
    const QString script = dir.filePath(QStringLiteral("run me"));
    QFile file(script);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("#!/bin/sh\ntouch '%1'\n").arg(made).toUtf8());
    file.close();
    QVERIFY(file.setPermissions(file.permissions() | QFileDevice::ExeOwner));
    QVERIFY(ApplicationLauncher::start(script));
    QTRY_VERIFY(QFile::exists(made));
}

// QTEST_MAIN is used rather than the GUI-less variant because QDesktopServices and the image code
// need a GUI application object.
QTEST_MAIN(HubActionsTest)
#include "tst_action_logic.moc"
