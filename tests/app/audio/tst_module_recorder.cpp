// The program's recorder and its audio module: the module (and Qt Multimedia
// with it) found and opened on first use, not before, and a missing, broken or refused module leaving a
// recorder that lists no input and fails a recording after record() returns, with a warning that names the
// place and why.
#include "audio/module_recorder.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace pellaro::audio;

class TestModuleRecorder : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(dir_.isValid()); }

    void theProgramsModuleOpensOnFirstUse()
    {
        ModuleRecorder recorder(ModuleRecorder::defaultModulePath());
        QVERIFY(!mapped("pellaro_qt_audio.so"));
        QVERIFY(!mapped("libQt5Multimedia.so"));
        QVERIFY(recorder.loaded());
        QVERIFY(mapped("pellaro_qt_audio.so"));
        QVERIFY(mapped("libQt5Multimedia.so"));
        recorder.setOutputLocation(QStringLiteral("/tmp/x.wav"));
        QCOMPARE(recorder.outputLocation(), QStringLiteral("/tmp/x.wav"));
        QCOMPARE(recorder.duration(), qint64(0));
    }

    void withoutAModuleNothingRecords_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("why");
        QTest::newRow("not there") << dir_.filePath(QStringLiteral("absent.so"))
                                   << QStringLiteral("not there");
        QTest::newRow("not a library")
            << writeFile(QStringLiteral("text.so"), "not a library") << QStringLiteral("text.so");
        QTest::newRow("a library that is no plugin")
            << QStringLiteral(PELLARO_TEST_PLAIN_LIBRARY) << QStringLiteral("libmp3lame");
        const QString open = writeFile(QStringLiteral("open.so"), "refused before it is read");
        QFile::setPermissions(open, QFile::permissions(open) | QFile::WriteOther);
        QTest::newRow("refused") << open << QStringLiteral("open.so: refused, ");
    }

    void withoutAModuleNothingRecords()
    {
        QFETCH(QString, module);
        QFETCH(QString, why);
        ModuleRecorder recorder(module);
        QSignalSpy failed(&recorder, &Recorder::failed);
        QSignalSpy states(&recorder, &Recorder::stateChanged);

        QTest::ignoreMessage(QtWarningMsg,
            QRegularExpression(
                QStringLiteral("^recording: no audio module: .*") + QRegularExpression::escape(why)));
        QCOMPARE(recorder.audioInputs(), QStringList {});
        QVERIFY(!recorder.loaded());

        recorder.setAudioInput(QStringLiteral("mic"));
        recorder.setOutputLocation(dir_.filePath(QStringLiteral("never.wav")));
        recorder.record();
        QCOMPARE(failed.count(), 0); // after record() has returned
        QTRY_COMPARE(failed.count(), 1);
        QCOMPARE(states.count(), 0);
        QVERIFY(!QFile::exists(dir_.filePath(QStringLiteral("never.wav"))));
        recorder.stop();
        QCOMPARE(recorder.duration(), qint64(0));
    }

private:
    // Whether a file of that name is mapped into this process.
    static bool mapped(const char *name)
    {
        QFile maps(QStringLiteral("/proc/self/maps"));
        return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(name);
    }

    QString writeFile(const QString &name, const QByteArray &content)
    {
        QFile file(dir_.filePath(name));
        if (file.open(QIODevice::WriteOnly))
            file.write(content);
        return file.fileName();
    }

    QTemporaryDir dir_;
};

QTEST_GUILESS_MAIN(TestModuleRecorder)
#include "tst_module_recorder.moc"
