/*
 * Tests the desktop entry code through its static helpers and through the autostart entry. The
 * areas covered are splitting and joining Exec command lines, parsing the main group with its
 * escapes and localised names, listing applications from XDG folders in order of precedence, and
 * writing or removing an autostart file. Each data slot feeds QTest rows to one checking slot. The
 * listing tests read fixture trees under kFixtures, while the autostart test works inside a fresh
 * QTemporaryDir.
 */
#include "core/auto_start_entry.h"
#include "core/desktop_applications.h"
#include "core/desktop_entry.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// PELLARO_FIXTURES must expand to a string literal, because the language joins it with "/xdg" by
// literal concatenation inside QStringLiteral.
const QString kFixtures = QStringLiteral(PELLARO_FIXTURES "/xdg");

} // namespace

class DesktopEntryTest : public QObject {
    Q_OBJECT
private slots:
    void splitExec_data();
    void splitExec();
    void execRoundTrip_data();
    void execRoundTrip();
    void parseReadsOnlyTheMainGroup();
    void listFollowsXdgPrecedence();
    void localisedName_data();
    void localisedName();
    void listShowsTheNamesOfTheLocale_data();
    void listShowsTheNamesOfTheLocale();
    void autoStartEntryTogglesAndStartsTheProgram();
};

// Each row pairs an Exec value with the argument list it should give, and an empty expected list
// marks a rejected line. Field codes such as %F and %u vanish and %% becomes a single %. Backslash
// escapes inside quotes are undone. Unquoted shell syntax (semicolon, dollar, backquote) or a lone
// % makes the whole line fail instead of being passed on.
void DesktopEntryTest::splitExec_data()
{
    QTest::addColumn<QString>("exec");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("field code dropped") << "zed %F" << QStringList { "zed" };
    QTest::newRow("quoted program") << R"("/opt/my app/run" --flag %u)"
                                    << QStringList { "/opt/my app/run", "--flag" };
    QTest::newRow("escaped quote") << R"(app "a \"q\" b")" << QStringList { "app", R"(a "q" b)" };
    QTest::newRow("escaped dollar") << R"(app "\$HOME")" << QStringList { "app", "$HOME" };
    QTest::newRow("literal percent") << "app 100%%" << QStringList { "app", "100%" };
    QTest::newRow("percent in quotes") << R"(app "50%%")" << QStringList { "app", "50%" };
    QTest::newRow("extra blanks") << "  spaced \t  out  " << QStringList { "spaced", "out" };
    // An empty quoted argument is kept as an empty string, so a list holding one empty argument
    // stays distinct from the empty list that means failure.
    QTest::newRow("empty argument kept") << R"(app "")" << QStringList { "app", "" };
    QTest::newRow("unterminated quote") << R"(app "open)" << QStringList {};
    QTest::newRow("shell separator") << "app ; rm -rf /tmp/x" << QStringList {};
    QTest::newRow("unquoted variable") << "app $HOME" << QStringList {};
    QTest::newRow("command substitution") << "app `id`" << QStringList {};
    QTest::newRow("trailing percent") << "app %" << QStringList {};
    QTest::newRow("empty") << "" << QStringList {};
}

void DesktopEntryTest::splitExec()
{
    QFETCH(QString, exec);
    QFETCH(QStringList, expected);
    QCOMPARE(DesktopEntry::splitExec(exec), expected);
}

// The third row packs quote, backquote, dollar, backslash, semicolon and percent into the program
// path. Its arguments hold a blank, a literal field code and an empty string, all cases that
// joinExec must quote or escape so that splitExec does not read them as syntax.
void DesktopEntryTest::execRoundTrip_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("plain") << "/usr/bin/pellaro" << QStringList { "-autostart" };
    QTest::newRow("blanks") << "/home/a b/Pellaro" << QStringList { "-autostart" };
    QTest::newRow("shell characters") << R"(/tmp/x"y`z$w\v;u%t)" << QStringList { "a b", "%f", "" };
}

// What joinExec writes, read back as a file's Exec line, gives the command again.
void DesktopEntryTest::execRoundTrip()
{
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    const QString exec = DesktopEntry::joinExec(program, arguments);
    // Going through parse matters because parse itself undoes backslash escapes, as
    // parseReadsOnlyTheMainGroup shows. The joined text must therefore still split into the same
    // list after that first unescaping step.
    const auto entry = DesktopEntry::parse("[Desktop Entry]\nExec=" + exec + "\n");
    QVERIFY(entry.has_value());
    QCOMPARE(DesktopEntry::splitExec(entry->exec), QStringList { program } + arguments);
}

void DesktopEntryTest::parseReadsOnlyTheMainGroup()
{
    const auto entry = DesktopEntry::load(kFixtures + "/system/applications/browser.desktop");
    QVERIFY(entry.has_value());
    QCOMPARE(entry->name, QStringLiteral("alpha Browser"));
    QCOMPARE(entry->exec, QStringLiteral(R"("/usr/bin/browser" --new %u)"));
    QVERIFY(entry->isLaunchable());

    // Text with no [Desktop Entry] header gives no entry, and loading a file that does not exist
    // gives no entry either; neither case raises an error.
    QVERIFY(!DesktopEntry::parse("Name=x\n").has_value());
    QVERIFY(!DesktopEntry::load(kFixtures + "/missing.desktop").has_value());
    const auto escaped = DesktopEntry::parse("[Desktop Entry]\nName=a\\sb\\\\c\\n\n");
    QVERIFY(escaped.has_value());
    QCOMPARE(escaped->name, QStringLiteral("a b\\c\n"));
}

void DesktopEntryTest::listFollowsXdgPrecedence()
{
    // The folders are passed most important first, user before system. A folder that does not
    // exist sits between them to show it is skipped without breaking the listing.
    const QVariantList apps = DesktopApplications::list({ kFixtures + "/user/applications",
        kFixtures + "/missing/applications", kFixtures + "/system/applications" });
    QStringList names;
    QStringList paths;
    for (const QVariant &app : apps) {
        names << app.toMap().value("name").toString();
        paths << app.toMap().value("visitUrl").toString();
    }
    // Sorted ignoring case; the user's entries hide the system's of the same id
    // (also a hidden one); links, invisible entries and entries without a
    // command are left out; sub-folders count.
    QCOMPARE(names, (QStringList { "alpha Browser", "Mid Tool", "Zed Editor" }));
    // The last sorted entry must be the user's copy of the editor, so the user folder wins over
    // the system folder for the same id.
    QCOMPARE(paths.last(), kFixtures + "/user/applications/editor.desktop");
    // The second entry lives in a sub-folder of the system folder, so the search has to descend
    // into sub-folders.
    QCOMPARE(paths.at(1), kFixtures + "/system/applications/sub/tool.desktop");

    // An empty folder list yields an empty result rather than a failure.
    QVERIFY(DesktopApplications::list({}).isEmpty());
}

// Traces of the rows: sr_RS@latin hits Name[sr_RS@latin] directly. sr_ME.UTF-8@latin drops .UTF-8,
// finds neither sr_ME@latin nor sr_ME, and takes sr@latin. sr_RS has no modifier, so it never
// looks at an @latin key and falls to Name[sr].
void DesktopEntryTest::localisedName_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("expected");
    QTest::newRow("language and country") << "zh_CN"
                                          << "Qt 5 助手";
    QTest::newRow("encoding ignored") << "zh_CN.UTF-8"
                                      << "Qt 5 助手";
    QTest::newRow("language alone") << "zh_TW"
                                    << "Qt 5 中文";
    QTest::newRow("no entry: plain name") << "en_US"
                                          << "Qt 5 Assistant";
    QTest::newRow("no locale: plain name") << ""
                                           << "Qt 5 Assistant";
    QTest::newRow("C locale: plain name") << "C"
                                          << "Qt 5 Assistant";
    QTest::newRow("all parts") << "sr_RS@latin"
                               << "Pomoćnik RS";
    QTest::newRow("language and modifier") << "sr_ME.UTF-8@latin"
                                           << "Pomoćnik";
    QTest::newRow("modifier not asked for") << "sr_RS"
                                            << "Помоћник";
    // Name[de] exists but is empty, and an empty value does not count as a match, so the plain
    // Name is returned.
    QTest::newRow("empty value: plain name") << "de_DE"
                                             << "Qt 5 Assistant";
    // Name[fr] sits in a Desktop Action group, so it is not a key of the main entry and does not
    // affect nameFor.
    QTest::newRow("other group does not count") << "fr_FR"
                                                << "Qt 5 Assistant";
}

// The desktop entry rules: lang_COUNTRY@MODIFIER, lang_COUNTRY, lang@MODIFIER,
// lang, then the plain name.
void DesktopEntryTest::localisedName()
{
    QFETCH(QString, locale);
    QFETCH(QString, expected);
    const auto entry = DesktopEntry::parse(QStringLiteral("[Desktop Entry]\n"
                                                          "Type=Application\n"
                                                          "Name=Qt 5 Assistant\n"
                                                          "Name[zh_CN]=Qt 5 助手\n"
                                                          "Name[zh]=Qt 5 中文\n"
                                                          "Name[sr]=Помоћник\n"
                                                          "Name[sr@latin]=Pomoćnik\n"
                                                          "Name[sr_RS@latin]=Pomoćnik RS\n"
                                                          "Name[de]=\n"
                                                          "Exec=assistant\n"
                                                          "[Desktop Action new]\n"
                                                          "Name[fr]=Nouveau\n"));
    QVERIFY(entry.has_value());
    QCOMPARE(entry->nameFor(locale), expected);
    // nameFor chooses at lookup time only; the stored plain name stays as parsed.
    QCOMPARE(entry->name, QStringLiteral("Qt 5 Assistant"));
}

// The expected orders differ per locale, which shows the list is sorted by the name shown in that
// locale, not by the plain name. An empty locale gives the plain names.
void DesktopEntryTest::listShowsTheNamesOfTheLocale_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QStringList>("names");
    // Sorted by the name shown.
    QTest::newRow("zh_CN") << "zh_CN" << QStringList { "Apple 阅读器", "Qt 5 助手" };
    QTest::newRow("en_US") << "en_US" << QStringList { "Qt 5 Assistant", "Zed Reader" };
    QTest::newRow("de_DE") << "de_DE" << QStringList { "Qt 5 Assistent", "Zed Reader" };
    QTest::newRow("no locale") << "" << QStringList { "Qt 5 Assistant", "Zed Reader" };
}

void DesktopEntryTest::listShowsTheNamesOfTheLocale()
{
    QFETCH(QString, locale);
    QFETCH(QStringList, names);
    QStringList shown;
    const QVariantList apps = DesktopApplications::list({ kFixtures + "/localised/applications" }, locale);
    for (const QVariant &app : apps)
        shown << app.toMap().value("name").toString();
    QCOMPARE(shown, names);
}

void DesktopEntryTest::autoStartEntryTogglesAndStartsTheProgram()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The autostart sub-folder does not exist yet in the temporary dir, so setEnabled(true) has to
    // create it.
    const QString path = dir.filePath("autostart/Pellaro.desktop");
    // The blank in the program path forces joinExec to quote it inside the written Exec line.
    const QString program = "/opt/Pel laro/pellaro";
    AutoStartEntry entry(path, program);
    // Nothing has been written yet, so a new entry reports itself as disabled.
    QVERIFY(!entry.isEnabled());

    QVERIFY(entry.setEnabled(true));
    QVERIFY(entry.isEnabled());
    const auto written = DesktopEntry::load(path);
    QVERIFY(written.has_value());
    QCOMPARE(written->type, QStringLiteral("Application"));
    // Reading the file back through load and splitExec checks that the written Exec line gives the
    // program and -autostart as separate arguments.
    QCOMPARE(DesktopEntry::splitExec(written->exec), (QStringList { program, "-autostart" }));
    // The theme's name of the icon the install step puts into hicolor.
    QFile text(path);
    QVERIFY(text.open(QIODevice::ReadOnly | QIODevice::Text));
    // The raw file is split on newlines, so the Icon line must match exactly, with no surrounding
    // spaces.
    QVERIFY(QString::fromUtf8(text.readAll()).split('\n').contains(QStringLiteral("Icon=pellaro")));

    // An entry of another program in the same place is not ours.
    QVERIFY(!AutoStartEntry(path, "/usr/bin/other").isEnabled());

    QVERIFY(entry.setEnabled(false));
    // Disabling removes the file itself rather than marking it off inside.
    QVERIFY(!QFile::exists(path));
    QVERIFY(!entry.isEnabled());
    // A second disable with no file left still reports success.
    QVERIFY(entry.setEnabled(false));
}

QTEST_GUILESS_MAIN(DesktopEntryTest)
#include "tst_desktop_entry.moc"
