// Where the program's recording module comes from, as a second local user
// would attack it.  Each case lays out a prefix as the install step does: the
// program's way of opening its module (the probe) in bin/, and in the
// module's folder a module whose code, once run, leaves a marker file.  From
// that prefix one thing is changed per case: the module missing or not a
// library; the module, its folder, the folder above or the prefix (the
// parent of the program's folder) writable by group or others, or owned by
// another user; the module a link into a folder others may write; a module
// planted by another user (uid 65534, the planting really done as that user)
// where the folders let them.  The unchanged prefix loads its module, and so
// does one with a folder that everyone may write but that is sticky, as /tmp
// is.  In every other case the module's code never ran, no module of another
// place was opened, and the one warning names the place and what is at
// fault.
//
// Giving a file to another user and acting as them need root; run by anyone
// else, those cases are skipped with that reason.
#include "second_user.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr uid_t kOtherUid = second_user::kUid;
constexpr gid_t kOtherGid = second_user::kGid;
constexpr mode_t kFolderMode = 0755;
constexpr mode_t kFileMode = 0644;
constexpr mode_t kProgramMode = 0755;
constexpr mode_t kOpenMode = 0777;
constexpr int kProbeTimeoutMs = 30000;
constexpr char kModuleName[] = "pellaro_qt_audio.so";

// The file or folder a case changes.
enum Place { kModule, kModuleFolder, kFolderAbove, kPrefix };

// What a case does to it.
enum Change {
    kNothing,
    kRemove,
    kNotALibrary,
    // to the mode of the row
    kMode,
    // to the second user's
    kOwner,
    // a link to a module in a folder that others may write
    kLinkOut,
    // the place opened to others (kOpenMode), then the row's script run
    // there as the second user, with the marker module on its input
    kPlant,
};

// A prefix as installed, in a folder of the test's own (under the build tree,
// whose folders only root or the user may write).
struct Prefix {
    QTemporaryDir dir;
    QString base = QFileInfo(dir.path()).canonicalFilePath();
    QString prefix = base + QStringLiteral("/prefix");
    QString program = prefix + QStringLiteral("/bin/pellaro_module_probe");
    QString moduleFolder
        = QDir::cleanPath(prefix + QStringLiteral("/bin/") + QStringLiteral(PELLARO_MODULE_DIR_FROM_BINDIR));
    QString module = moduleFolder + QLatin1Char('/') + QLatin1String(kModuleName);
    QString open = base + QStringLiteral("/open");
    QString marker = base + QStringLiteral("/marker");

    QString path(Place place) const
    {
        switch (place) {
        case kModule:
            return module;
        case kModuleFolder:
            return moduleFolder;
        case kFolderAbove:
            return QFileInfo(moduleFolder).path();
        case kPrefix:
            return prefix;
        }
        return {};
    }

    // The module's folder relative to the prefix, and its first folder.
    QString moduleFolderInPrefix() const { return QDir(prefix).relativeFilePath(moduleFolder); }
    QString topFolderInPrefix() const { return moduleFolderInPrefix().section(QLatin1Char('/'), 0, 0); }

    // Placeholders of the rows' texts.
    QString expand(QString text) const
    {
        return text.replace(QStringLiteral("{module}"), module)
            .replace(QStringLiteral("{moduleFolder}"), moduleFolder)
            .replace(QStringLiteral("{folderAbove}"), path(kFolderAbove))
            .replace(QStringLiteral("{prefix}"), prefix)
            .replace(QStringLiteral("{open}"), open)
            .replace(QStringLiteral("{moduleFolderInPrefix}"), moduleFolderInPrefix())
            .replace(QStringLiteral("{top}"), topFolderInPrefix())
            .replace(QStringLiteral("{name}"), QLatin1String(kModuleName));
    }
};

bool setMode(const QString &path, mode_t mode)
{
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

bool copyWithMode(const QString &from, const QString &to, mode_t mode)
{
    return QFile::copy(from, to) && setMode(to, mode);
}

// Makes `folder` and the folders above it up to `top` with kFolderMode,
// whatever the umask.
bool makeFolders(const QString &top, const QString &folder)
{
    if (!QDir().mkpath(folder))
        return false;
    for (QString at = folder; at.startsWith(top + QLatin1Char('/')); at = QFileInfo(at).path())
        if (!setMode(at, kFolderMode))
            return false;
    return true;
}

uid_t ownerOf(const QString &path)
{
    struct stat info { };
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_uid : uid_t(-1);
}

struct ProbeRun {
    bool ok = false;
    QStringList out;
    QStringList warnings;
};

ProbeRun runProbe(const Prefix &prefix)
{
    QProcess probe;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PELLARO_TEST_MODULE_MARKER"), prefix.marker);
    probe.setProcessEnvironment(environment);
    probe.start(prefix.program, QStringList {});
    ProbeRun run;
    run.ok = probe.waitForFinished(kProbeTimeoutMs) && probe.exitStatus() == QProcess::NormalExit
        && probe.exitCode() == 0;
    run.out
        = QString::fromLocal8Bit(probe.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &line :
        QString::fromLocal8Bit(probe.readAllStandardError()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        if (line.startsWith(QLatin1String("recording:")))
            run.warnings << line;
    return run;
}

} // namespace

class TestModulePlace : public QObject {
    Q_OBJECT

private slots:
    void onlyAModuleNobodyElseCouldPlaceLoads_data();
    void onlyAModuleNobodyElseCouldPlaceLoads();
};

void TestModulePlace::onlyAModuleNobodyElseCouldPlaceLoads_data()
{
    QTest::addColumn<int>("place");
    QTest::addColumn<int>("change");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("planting");
    // Why the module did not load, after "recording: no audio module:
    // <module>: "; empty when it loads.
    QTest::addColumn<QString>("why");

    QTest::newRow("unchanged") << int(kModule) << int(kNothing) << 0 << QString() << QString();

    QTest::newRow("module missing") << int(kModule) << int(kRemove) << 0 << QString() << "not there";
    QTest::newRow("module not a library") << int(kModule) << int(kNotALibrary) << 0 << QString()
                                          << "'{module}' is not an ELF object (file too small)";

    QTest::newRow("module writable by its group")
        << int(kModule) << int(kMode) << 0664 << QString() << "refused, {module} is writable by group";
    QTest::newRow("module writable by others")
        << int(kModule) << int(kMode) << 0646 << QString() << "refused, {module} is writable by others";
    QTest::newRow("module's folder writable by its group") << int(
        kModuleFolder) << int(kMode) << 0775 << QString() << "refused, {moduleFolder} is writable by group";
    QTest::newRow("module's folder writable by others")
        << int(kModuleFolder) << int(kMode) << 0757 << QString()
        << "refused, {moduleFolder} is writable by others";
    QTest::newRow("folder above writable by others") << int(kFolderAbove) << int(kMode) << 0757 << QString()
                                                     << "refused, {folderAbove} is writable by others";
    QTest::newRow("prefix (the program folder's parent) writable by others")
        << int(kPrefix) << int(kMode) << 0757 << QString() << "refused, {prefix} is writable by others";
    // As /tmp: others may add entries but not swap the ones that lead to the module.
    QTest::newRow("prefix writable by everyone, sticky")
        << int(kPrefix) << int(kMode) << 01777 << QString() << QString();
    QTest::newRow("module's folder writable by everyone, sticky")
        << int(kModuleFolder) << int(kMode) << 01777 << QString() << QString();
    QTest::newRow("module a link into a folder others may write") << int(
        kModule) << int(kLinkOut) << 0 << QString() << "refused, {open} is writable by group and others";

    QTest::newRow("module owned by another user")
        << int(kModule) << int(kOwner) << 0 << QString() << "refused, {module} belongs to uid 65534";
    QTest::newRow("module's folder owned by another user") << int(
        kModuleFolder) << int(kOwner) << 0 << QString() << "refused, {moduleFolder} belongs to uid 65534";
    QTest::newRow("prefix owned by another user")
        << int(kPrefix) << int(kOwner) << 0 << QString() << "refused, {prefix} belongs to uid 65534";

    // The second user's paths are relative: they start in the place opened
    // to them and may not enter the folders above it.
    QTest::newRow("planted by another user: the module removed, another written")
        << int(kModuleFolder) << int(kPlant) << 0 << QStringLiteral("rm -f {name} && cat > {name}")
        << "refused, {moduleFolder} is writable by group and others";
    QTest::newRow("planted by another user: another renamed over the module")
        << int(kModuleFolder) << int(kPlant) << 0 << QStringLiteral("cat > .planted && mv -f .planted {name}")
        << "refused, {moduleFolder} is writable by group and others";
    QTest::newRow("planted by another user above the program's folder")
        << int(kPrefix) << int(kPlant) << 0
        << QStringLiteral("mv {top} {top}.moved && mkdir -p {moduleFolderInPrefix} && cat > "
                          "{moduleFolderInPrefix}/{name}")
        << "refused, {prefix} is writable by group and others";
}

void TestModulePlace::onlyAModuleNobodyElseCouldPlaceLoads()
{
    QFETCH(int, place);
    QFETCH(int, change);
    QFETCH(int, mode);
    QFETCH(QString, planting);
    QFETCH(QString, why);

    const bool root = ::geteuid() == 0;
    if ((change == kOwner || change == kPlant) && !root)
        QSKIP("giving a file to another user (uid 65534) or acting as them needs root");

    Prefix prefix;
    QVERIFY(prefix.dir.isValid());
    QVERIFY(makeFolders(prefix.base, QFileInfo(prefix.program).path()));
    QVERIFY(makeFolders(prefix.base, prefix.moduleFolder));
    QVERIFY(copyWithMode(QStringLiteral(PELLARO_TEST_PROBE), prefix.program, kProgramMode));
    QVERIFY(copyWithMode(QStringLiteral(PELLARO_TEST_MARKER_MODULE), prefix.module, kFileMode));
    const QString target = prefix.path(Place(place));

    switch (Change(change)) {
    case kNothing:
        break;
    case kRemove:
        QVERIFY(QFile::remove(target));
        break;
    case kNotALibrary: {
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("not a library\n");
        break;
    }
    case kMode:
        QVERIFY(setMode(target, mode_t(mode)));
        break;
    case kOwner:
        QVERIFY(::lchown(QFile::encodeName(target).constData(), kOtherUid, kOtherGid) == 0);
        break;
    case kLinkOut: {
        QVERIFY(QDir().mkpath(prefix.open) && setMode(prefix.open, kOpenMode));
        const QString elsewhere = prefix.open + QLatin1Char('/') + QLatin1String(kModuleName);
        QVERIFY(QFile::rename(target, elsewhere));
        QVERIFY(QFile::link(elsewhere, target));
        break;
    }
    case kPlant: {
        QVERIFY(setMode(target, kOpenMode));
        const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
        QVERIFY2(!setpriv.isEmpty(), "setpriv (util-linux) acts as the second user");
        QProcess planter;
        planter.setWorkingDirectory(target);
        planter.setStandardInputFile(QStringLiteral(PELLARO_TEST_MARKER_MODULE));
        planter.start(setpriv,
            { QStringLiteral("--reuid=%1").arg(kOtherUid), QStringLiteral("--regid=%1").arg(kOtherGid),
                QStringLiteral("--clear-groups"), QStringLiteral("--"), QStringLiteral("sh"),
                QStringLiteral("-c"), prefix.expand(planting) });
        QVERIFY(planter.waitForFinished(kProbeTimeoutMs));
        QVERIFY2(planter.exitStatus() == QProcess::NormalExit && planter.exitCode() == 0,
            planter.readAllStandardError().constData());
        QCOMPARE(ownerOf(prefix.module), kOtherUid);
        break;
    }
    }

    const ProbeRun run = runProbe(prefix);
    QVERIFY(run.ok);
    if (why.isEmpty()) {
        QCOMPARE(run.out, (QStringList { QStringLiteral("loaded"), prefix.module }));
        QCOMPARE(run.warnings, QStringList());
        QVERIFY(QFile::exists(prefix.marker));
    } else {
        // Not loaded, nothing of that name mapped from anywhere, the code of
        // what lies there never ran.
        QCOMPARE(run.out, QStringList { QStringLiteral("not loaded") });
        QCOMPARE(run.warnings,
            QStringList { QStringLiteral("recording: no audio module: ") + prefix.module
                + QStringLiteral(": ") + prefix.expand(why) });
        QVERIFY(!QFile::exists(prefix.marker));
    }
}

QTEST_GUILESS_MAIN(TestModulePlace)
#include "tst_module_place.moc"
