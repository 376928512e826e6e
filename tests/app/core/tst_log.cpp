/*
 * Tests Log in two ways. formatLine is called directly with a fixed time and thread id. The other
 * tests run a separate probe program, LOG_PROBE, with chosen log levels under a throw-away HOME,
 * then read what it printed on standard output and standard error. messageOf strips each line's
 * prefix so the checks compare only message text, and it marks any line that lacks the prefix so
 * that a comparison fails visibly.
 */
#include "core/log.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct ProbeOutput {
    QStringList out;
    QStringList err;
};

// HOME and XDG_DATA_HOME point into home, so the probe's log folder is created there. After a 10
// second timeout it returns empty lists, which makes the callers' comparisons fail instead of
// hanging.
ProbeOutput runProbe(const QStringList &arguments, const QString &home)
{
    QProcess probe;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home);
    env.insert("XDG_DATA_HOME", home + "/data");
    probe.setProcessEnvironment(env);
    probe.start(LOG_PROBE, arguments);
    if (!probe.waitForFinished(10000))
        return {};
    const auto lines
        = [](const QByteArray &bytes) { return QString::fromUtf8(bytes).split('\n', Qt::SkipEmptyParts); };
    return { lines(probe.readAllStandardOutput()), lines(probe.readAllStandardError()) };
}

// The text after the prefix "date time[Label][file:line][thread]:".
QString messageOf(const QString &line)
{
    // Capture 1 is the level, capture 2 the optional [file:line] part (it accepts only
    // log_probe.cpp), and capture 3 the message after the colon. The expression is static so it is
    // compiled once.
    static const QRegularExpression pattern(
        R"(^\d{4}/\d{2}/\d{2} \d{2}:\d{2}:\d{2}\.\d{3}\[(Debug|Info|Warning|Critical|Fatal)\])"
        R"((\[log_probe\.cpp:\d+\])?\[\d+\]:(.*)$)");
    const auto match = pattern.match(line);
    // An unmatched line comes back tagged <malformed>, so it appears in a failed comparison rather
    // than vanishing.
    return match.hasMatch() ? match.captured(3) : QStringLiteral("<malformed> ") + line;
}

QStringList messagesOf(const QStringList &lines)
{
    QStringList messages;
    for (const QString &line : lines)
        messages << messageOf(line);
    return messages;
}

} // namespace

class LogTest : public QObject {
    Q_OBJECT
private slots:
    void formatLine_data();
    void formatLine();
    void writesLevelsToTheirStreams();
    void levelFilters_data();
    void levelFilters();
    void secondSetupOnlyChangesTheLevel();

private:
    QTemporaryDir home_;
};

void LogTest::formatLine_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("expected");
    const QString stamp = "2026/03/04 05:06:07.089";
    QTest::newRow("unix path") << int(QtWarningMsg) << QByteArray("/src/a/Foo.cpp")
                               << stamp + "[Warning][Foo.cpp:12][4242]:text";
    QTest::newRow("windows path") << int(QtCriticalMsg) << QByteArray("C:\\src\\Bar.cpp")
                                  << stamp + "[Critical][Bar.cpp:12][4242]:text";
    QTest::newRow("no file") << int(QtInfoMsg) << QByteArray() << stamp + "[Info][4242]:text";
    QTest::newRow("debug") << int(QtDebugMsg) << QByteArray("Baz.h")
                           << stamp + "[Debug][Baz.h:12][4242]:text";
    QTest::newRow("fatal") << int(QtFatalMsg) << QByteArray("x/F.cpp")
                           << stamp + "[Fatal][F.cpp:12][4242]:text";
}

void LogTest::formatLine()
{
    QFETCH(int, type);
    QFETCH(QByteArray, file);
    QFETCH(QString, expected);
    // A null file pointer means a message with no location, and formatLine then leaves out the
    // [file:line] part, as the "no file" row expects.
    const QMessageLogContext context(file.isEmpty() ? nullptr : file.constData(), 12, "f", "default");
    const QDateTime now(QDate(2026, 3, 4), QTime(5, 6, 7, 89));
    QCOMPARE(Log::formatLine(QtMsgType(type), context, "text", now, 4242), expected);
}

void LogTest::writesLevelsToTheirStreams()
{
    QVERIFY(home_.isValid());
    // Level 4 lets every level through. Debug and info land on standard output, warning and
    // critical on standard error.
    const ProbeOutput output = runProbe({ "4" }, home_.path());
    const QStringList out = messagesOf(output.out);
    // The header block, then the messages; empty and known-noise messages are dropped.
    QCOMPARE(out.size(), 15);
    QCOMPARE(out.first(), QString(51, '='));
    QCOMPARE(out.at(1), QStringLiteral("[AppName] Pellaro"));
    QCOMPARE(out.at(2), QStringLiteral("[AppVersion] 1.7.4"));
    QCOMPARE(out.at(3), QStringLiteral("[AppPath] " LOG_PROBE));
    QVERIFY(out.at(4).startsWith("[QtVersion] 5.15."));
    QVERIFY(out.at(5).startsWith("[ProcessId] "));
    QCOMPARE(out.at(6), QStringLiteral("[DeviceInfo]"));
    QVERIFY(out.at(7).startsWith("  [DeviceId] "));
    QVERIFY(out.at(8).startsWith("  [Manufacturer] "));
    QVERIFY(out.at(9).startsWith("  [CPU_ABI] "));
    QCOMPARE(out.at(10), QStringLiteral("[LOG_LEVEL] 4"));
    // The log folder follows XDG_DATA_HOME, then the organisation and application names.
    QCOMPARE(out.at(11), "[LOG_PATH] " + home_.path() + "/data/Norvik/Pellaro/log");
    QCOMPARE(out.at(12), QString(51, '='));
    QCOMPARE(out.mid(13), (QStringList { "debug one", "info one" }));
    QCOMPARE(messagesOf(output.err), (QStringList { "warning one", "critical one" }));
    QVERIFY(QFileInfo(home_.path() + "/data/Norvik/Pellaro/log").isDir());
    // The raw last line carries the probe's file name, so the probe's messages are logged with
    // their source location.
    QVERIFY(output.out.last().contains("[Info][log_probe.cpp:"));
}

void LogTest::levelFilters_data()
{
    QTest::addColumn<QString>("level");
    QTest::addColumn<QStringList>("out");
    QTest::addColumn<QStringList>("err");
    // Lower levels drop more: 3 keeps info and above, 2 keeps warning and above, and 1 keeps only
    // critical.
    QTest::newRow("2") << "2" << QStringList {} << QStringList { "warning one", "critical one" };
    QTest::newRow("1") << "1" << QStringList {} << QStringList { "critical one" };
    QTest::newRow("3") << "3" << QStringList { "info one" } << QStringList { "warning one", "critical one" };
}

// Below info the header block itself is filtered out.
void LogTest::levelFilters()
{
    QFETCH(QString, level);
    QFETCH(QStringList, out);
    QFETCH(QStringList, err);
    const ProbeOutput output = runProbe({ level }, home_.path());
    QStringList messages = messagesOf(output.out);
    if (level == "3")
        messages = messages.mid(13);
    QCOMPARE(messages, out);
    QCOMPARE(messagesOf(output.err), err);
}

void LogTest::secondSetupOnlyChangesTheLevel()
{
    // The probe sets up logging at 4, then again at 2.
    const ProbeOutput output = runProbe({ "4", "2" }, home_.path());
    const QStringList out = messagesOf(output.out);
    // Two rule lines mean a single header block, so the second setup prints no new header.
    QCOMPARE(out.count(QString(51, '=')), 2);
    QCOMPARE(out.mid(13), (QStringList { "debug one", "info one" }));
    // Only warning two is added on standard error, and standard output gains nothing after the
    // first round's messages.
    QCOMPARE(messagesOf(output.err), (QStringList { "warning one", "critical one", "warning two" }));
}

QTEST_GUILESS_MAIN(LogTest)
#include "tst_log.moc"
