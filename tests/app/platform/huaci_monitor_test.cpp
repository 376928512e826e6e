/*
 * Tests HuaciMonitor through a rig of fakes: a pointer source driven by hand, a scheduler that
 * only stores delayed tasks, a selection reader that counts its reads and an own-window check
 * backed by a rectangle. Each test drives presses, motions, releases and selection changes, then
 * runs the stored tasks to see what the callback receives. Together they fix where a report is
 * placed, how many motions make a drag, which text is reported, which drags are ignored, and how
 * opening and closing affect pending work.
 */
#include "fake_pointer_source.h"

#include "platform/huaci_monitor.h"

#include <QtTest>

#include <vector>

using namespace pellaro::platform;
using namespace std::chrono_literals;

namespace {

// Virtual time: tasks wait here until the test runs them.
struct ManualScheduler {
    struct Task {
        std::chrono::milliseconds delay;
        std::function<void()> run;
    };
    std::vector<Task> tasks;

    // The lambda captures this, so the scheduler must outlive the monitor; in Rig it is declared
    // before monitor and so is destroyed after it.
    HuaciMonitor::Scheduler hook()
    {
        return [this](std::chrono::milliseconds delay, std::function<void()> task) {
            tasks.push_back({ delay, std::move(task) });
        };
    }
    void runAll()
    {
        // Tasks are moved out first, so anything scheduled while they run waits for the next
        // runAll; the stored delay is never waited on.
        auto pending = std::move(tasks);
        tasks.clear();
        for (auto &task : pending)
            task.run();
    }
};

struct Report {
    int x;
    int y;
    QString text;
    bool operator==(const Report &) const = default;
};

struct Rig {
    FakePointerSource *pointer = nullptr;
    ManualScheduler scheduler;
    QString selection;
    // A default QRect contains no point, so unless a test sets it, no press counts as being inside
    // our own window.
    QRect ownWindow;
    int selectionReads = 0;
    std::vector<Report> reports;
    std::unique_ptr<HuaciMonitor> monitor;

    Rig()
    {
        auto source = std::make_unique<FakePointerSource>();
        pointer = source.get();
        monitor = std::make_unique<HuaciMonitor>(
            std::move(source), scheduler.hook(),
            [this] {
                // Counted so tests can tell when and how often the monitor reads the selection.
                ++selectionReads;
                return selection;
            },
            [this](QPoint p) { return ownWindow.contains(p); });
    }
    HuaciCallback callback()
    {
        return [this](int x, int y, QString text) { reports.push_back({ x, y, std::move(text) }); };
    }
};

} // namespace

class HuaciMonitorTest : public QObject {
    Q_OBJECT
private slots:
    void selectionPoint_data();
    void selectionPoint();
    void dragRule_data();
    void dragRule();
    void textRule_data();
    void textRule();
    void ownWindowsAreIgnored();
    void dragThatSelectsNothingReportsNothing();
    void openTwiceStartsOnceAndKeepsTheSecondCallback();
    void closeStopsWatchingButFinishesReleasedSelections();
    void unavailableDesktop();
};

void HuaciMonitorTest::selectionPoint_data()
{
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<QPoint>("release");
    QTest::addColumn<QPoint>("expected");

    // Left edge and bottom edge, whichever way the drag went.
    QTest::newRow("down-right") << QPoint(100, 200) << QPoint(300, 250) << QPoint(100, 250);
    // These rows expect the smaller x and the larger y whichever point was the press; for
    // down-left, press (300, 200) and release (100, 250) give (100, 250).
    QTest::newRow("up-left") << QPoint(300, 250) << QPoint(100, 200) << QPoint(100, 250);
    QTest::newRow("down-left") << QPoint(300, 200) << QPoint(100, 250) << QPoint(100, 250);
    QTest::newRow("up-right") << QPoint(100, 250) << QPoint(300, 200) << QPoint(100, 250);
    QTest::newRow("horizontal") << QPoint(400, 120) << QPoint(50, 120) << QPoint(50, 120);
    // A drag of one pixel leftwards is not exchanged (the rectangle is then one
    // pixel wide, not inverted).
    QTest::newRow("one pixel back") << QPoint(101, 120) << QPoint(100, 130) << QPoint(101, 130);
}

void HuaciMonitorTest::selectionPoint()
{
    QFETCH(QPoint, press);
    QFETCH(QPoint, release);
    QFETCH(QPoint, expected);
    QCOMPARE(HuaciMonitor::selectionPoint(press, release), expected);
}

void HuaciMonitorTest::dragRule_data()
{
    QTest::addColumn<int>("drags");
    QTest::addColumn<bool>("reported");
    // A click or a single motion event is not a drag; two or more motions are.
    QTest::newRow("click") << 0 << false;
    QTest::newRow("one drag") << 1 << false;
    QTest::newRow("two drags") << 2 << true;
    QTest::newRow("many drags") << 40 << true;
}

void HuaciMonitorTest::dragRule()
{
    QFETCH(int, drags);
    QFETCH(bool, reported);
    Rig rig;
    rig.selection = QStringLiteral("selected words");
    QVERIFY(rig.monitor->openHuaci(rig.callback()));

    rig.pointer->drag({ 300, 250 }, { 100, 200 }, drags);
    QCOMPARE(rig.scheduler.tasks.size(), std::size_t(reported ? 1 : 0));
    if (!reported)
        return;
    QCOMPARE(rig.scheduler.tasks.front().delay, 230ms);
    QCOMPARE(rig.selectionReads, 0); // nothing read before the delay
    rig.scheduler.runAll();
    // The point (100, 250) is the left and bottom of press (300, 250) and release (100, 200).
    const std::vector<Report> expected { { 100, 250, QStringLiteral("selected words") } };
    QCOMPARE(rig.reports, expected);
}

void HuaciMonitorTest::textRule_data()
{
    QTest::addColumn<QString>("selection");
    QTest::addColumn<QString>("reported");
    // Text is trimmed before it is judged; anything shorter than two characters after trimming,
    // including empty or white-space-only text, is not reported.
    QTest::newRow("trimmed") << "  two words \n\t"
                             << "two words";
    QTest::newRow("two letters") << "ab"
                                 << "ab";
    QTest::newRow("one letter between spaces") << "  a  "
                                               << "";
    QTest::newRow("two Chinese characters") << "你好"
                                            << "你好";
    QTest::newRow("one Chinese character") << " 你 "
                                           << "";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("white space only") << " \n "
                                      << "";
}

void HuaciMonitorTest::textRule()
{
    QFETCH(QString, selection);
    QFETCH(QString, reported);
    Rig rig;
    rig.selection = selection;
    QVERIFY(rig.monitor->openHuaci(rig.callback()));
    rig.pointer->drag({ 10, 10 }, { 50, 12 }, 3);
    rig.scheduler.runAll();
    // The selection is read exactly once per drag, even when nothing is reported.
    QCOMPARE(rig.selectionReads, 1);
    if (reported.isEmpty()) {
        QVERIFY(rig.reports.empty());
    } else {
        // Press (10, 10) and release (50, 12) give the point (10, 12).
        const std::vector<Report> expected { { 10, 12, reported } };
        QCOMPARE(rig.reports, expected);
    }
}

void HuaciMonitorTest::ownWindowsAreIgnored()
{
    Rig rig;
    rig.selection = QStringLiteral("our own text");
    rig.ownWindow = QRect(0, 0, 200, 200);
    QVERIFY(rig.monitor->openHuaci(rig.callback()));

    rig.pointer->drag({ 20, 20 }, { 300, 40 }, 5); // starts in our window
    // Only the press point decides: this drag ends outside the window yet schedules nothing, and
    // the next ends inside it yet schedules one task.
    QVERIFY(rig.scheduler.tasks.empty());
    rig.pointer->drag({ 300, 40 }, { 20, 20 }, 5); // starts elsewhere
    QCOMPARE(rig.scheduler.tasks.size(), std::size_t(1));
}

void HuaciMonitorTest::dragThatSelectsNothingReportsNothing()
{
    Rig rig;
    rig.selection = QStringLiteral("an older selection");
    QVERIFY(rig.monitor->openHuaci(rig.callback()));

    // Moving a window: a drag, but no application takes the selection.
    rig.pointer->drag({ 10, 10 }, { 200, 50 }, 8, false);
    // No change of selection after the press means no report, even though text is available.
    rig.scheduler.runAll();
    QVERIFY(rig.reports.empty());

    // A selection made before the press does not count either.
    emit rig.pointer->primarySelectionChanged();
    // A change made before the press is forgotten once the press arrives.
    rig.pointer->drag({ 10, 10 }, { 200, 50 }, 8, false);
    rig.scheduler.runAll();
    QVERIFY(rig.reports.empty());

    // The selection may change any time until the read.
    rig.pointer->drag({ 10, 10 }, { 200, 50 }, 8, false);
    emit rig.pointer->primarySelectionChanged();
    // A change after release but before the task runs is enough for a report.
    rig.scheduler.runAll();
    QCOMPARE(rig.reports.size(), std::size_t(1));
}

void HuaciMonitorTest::openTwiceStartsOnceAndKeepsTheSecondCallback()
{
    Rig rig;
    rig.selection = QStringLiteral("words");
    int first = 0;
    QVERIFY(rig.monitor->openHuaci([&first](int, int, QString) { ++first; }));
    QVERIFY(rig.monitor->openHuaci(rig.callback()));
    // A second open leaves the pointer source started only once and replaces the callback, so only
    // the rig's callback receives the report.
    QCOMPARE(rig.pointer->starts, 1);
    QVERIFY(rig.monitor->isOpen());

    rig.pointer->drag({ 0, 0 }, { 10, 10 }, 2);
    rig.scheduler.runAll();
    QCOMPARE(first, 0);
    QCOMPARE(rig.reports.size(), std::size_t(1));
}

void HuaciMonitorTest::closeStopsWatchingButFinishesReleasedSelections()
{
    Rig rig;
    rig.selection = QStringLiteral("first");
    QVERIFY(rig.monitor->openHuaci(rig.callback()));
    rig.pointer->drag({ 0, 0 }, { 10, 10 }, 2);
    // A second selection within the delay runs its own sequence.
    rig.pointer->drag({ 20, 0 }, { 30, 10 }, 2);
    // Both tasks were scheduled before close and still run afterwards, giving two reports.
    rig.monitor->closeHuaci();
    QVERIFY(!rig.monitor->isOpen());
    rig.scheduler.runAll();
    QCOMPARE(rig.reports.size(), std::size_t(2));

    // A press interrupted by closing does not count after reopening.
    QVERIFY(rig.monitor->openHuaci(rig.callback()));
    emit rig.pointer->leftButtonPressed({ 0, 0 });
    rig.monitor->closeHuaci();
    QVERIFY(rig.monitor->openHuaci(rig.callback()));
    emit rig.pointer->pointerMoved();
    emit rig.pointer->pointerMoved();
    emit rig.pointer->leftButtonReleased({ 5, 5 });
    // Closing drops the pending press, so after reopening, two motions and a release with no new
    // press schedule nothing.
    QVERIFY(rig.scheduler.tasks.empty());
}

void HuaciMonitorTest::unavailableDesktop()
{
    Rig rig;
    rig.pointer->available = false;
    // When the source cannot start, opening fails and leaves the monitor closed; closing it anyway
    // is expected to do nothing.
    QVERIFY(!rig.monitor->openHuaci(rig.callback()));
    QVERIFY(!rig.monitor->isOpen());
    rig.monitor->closeHuaci();
}

QTEST_MAIN(HuaciMonitorTest)
#include "huaci_monitor_test.moc"
