// A calculator key run as a step on a snapshot (CalculatorStep), and the
// runner that keeps the order of what the user does while one runs
// (StepRunner). Driven through the fake window, without widgets.
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#ifdef __linux__
#include <malloc.h>
#endif

#include "calculator/calculator_step.hpp"
#include "calculator/step_runner.hpp"
#include "engine/block_cache.hpp"
#include "engine/cancellation.hpp"
#include "fake_calculator_view.hpp"
#include "tests/support/capped_child.hpp"

using namespace numelio::calculator;
using namespace numelio::calculator::tests;
using Outcome = CalculatorStep::Outcome;

Q_DECLARE_METATYPE(std::function<void(numelio::calculator::Calculator&)>)

namespace {

using Key = std::function<void(Calculator&)>;

QString randomDigits(qsizetype n, quint32 seed) {
    QRandomGenerator generator(seed);
    QString s(n, u'0');
    for (qsizetype i = 0; i < n; ++i)
        s[i] = QChar(u'0' + generator.bounded(10));
    s[0] = u'7';
    return s;
}

// Everything a key can change, the progress panel's log left out (a step
// sends its bar positions elsewhere while it runs).
struct Everything {
    Screen screen;
    CalculationState state;
    numelio::platform::CompactText memory;
    QString memorySign;
    numelio::platform::CompactLines history;
    qint32 count = 0;
    bool operator==(const Everything&) const = default;
};

Everything everything(const Bench& b) {
    Everything t{b.view.screen, b.calc.state(), b.calc.memory(), b.calc.sinalMemoria(), b.calc.history().lines(),
           b.calc.history().QtdCalcAnt()};
    t.screen.progress.clear();
    return t;
}

// The state before the step: a calculation already in the history, then
// what the row prepares.
using Setup = std::function<void(Bench&)>;

void prepare(Bench& b, const Setup& setup) {
    b.calc.setClock([] { return QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)); });
    b.typeKeys(u"12+30=");
    setup(b);
}

const QString A = randomDigits(150000, 1);
const QString B = randomDigits(120000, 2);

// A key that runs until its step is cancelled.
void untilCancelled(Calculator&) {
    for (;;)
        numelio::engine::checkpoint();
}

}  // namespace

Q_DECLARE_METATYPE(Setup)

class CalculatorStepTest : public QObject {
    Q_OBJECT

private slots:
    // First, while the process holds little memory that the capped child
    // could reuse.
    void outOfMemoryChangesNothing();
    void cancelledAtEveryCheckpoint_data();
    void cancelledAtEveryCheckpoint();
    void progressGoesForward();
    void engineMemoryGivenBackBeforeFormatting();
    void runnerQueuesInOrder();
    void runnerCancelsARunningStep();
    void runnerCancelWinsOverAFinishedStep();
    void runnerAbandonWaitsAndForgets();
    void runnerJobRunsWhileTheEventLoopGoesOn();
};

// Each row: the state before the key, and the key run as a step. Operands of
// 10^5 digits take the engine through its transform and Newton steps, so
// that its checkpoints are many; the view's calls are checkpoints too (before
// reading the entry, after formatting, around the history lines).
void CalculatorStepTest::cancelledAtEveryCheckpoint_data() {
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<Key>("key");
    auto operation = [](QString op) {
        return Setup([op](Bench& b) {
            b.view.paste(A);
            b.calc.OrdenarCalculo(op);
            b.view.paste(B);
        });
    };
    auto code = [](QString c) { return Key([c](Calculator& calc) { calc.OrdenarCalculo(c); }); };
    const Setup entryA = [](Bench& b) { b.view.paste(A); };
    QTest::newRow("times then =") << operation(QStringLiteral("*")) << code(QStringLiteral("="));
    QTest::newRow("times then + chains") << operation(QStringLiteral("*")) << code(QStringLiteral("+"));
    QTest::newRow("divide then =") << operation(QStringLiteral("/")) << code(QStringLiteral("="));
    QTest::newRow("plus then %") << operation(QStringLiteral("+")) << code(QStringLiteral("%"));
    QTest::newRow("operator reads the entry") << entryA << code(QStringLiteral("*"));
    QTest::newRow("square root") << entryA << Key(&Calculator::keySquareRoot);
    QTest::newRow("root after a pending minus") << operation(QStringLiteral("-")) << Key(&Calculator::keySquareRoot);
    QTest::newRow("sign") << entryA << Key(&Calculator::keyInvert);
    QTest::newRow("memory minus") << Setup([](Bench& b) {
        b.view.paste(B);
        b.calc.keyMPlus();
        b.view.paste(A);
    }) << Key(&Calculator::keyMMinus);
    QTest::newRow("memory recall") << Setup([](Bench& b) {
        b.view.paste(B);
        b.calc.keyMPlus();
    }) << Key(&Calculator::keyM);
}

// Cancelled at checkpoint n = 1, 2, ... until the step completes: every
// cancel leaves the calculator and the window exactly as before the key, and
// the completed step gives what the key gives run in place.
void CalculatorStepTest::cancelledAtEveryCheckpoint() {
    QFETCH(Setup, setup);
    QFETCH(Key, key);

    Bench reference;
    prepare(reference, setup);
    key(reference.calc);
    const Everything expected = everything(reference);

    std::uint64_t n = 1;
    for (;; ++n) {
        Bench b;
        prepare(b, setup);
        const Everything before = everything(b);
        CalculatorStep step(b.calc, b.view, b.config, key);
        step.cancelAtCheckpoint(n);
        const Outcome outcome = step.run({});
        if (outcome == Outcome::Done) {
            QVERIFY(step.checkpointsPassed() < n);
            step.apply(b.calc, b.view);
            QCOMPARE(everything(b), expected);
            break;
        }
        QCOMPARE(outcome, Outcome::Cancelled);
        QCOMPARE(everything(b), before);
        QVERIFY2(n < 100000, "the step never completes");
    }
    qInfo("%llu checkpoints", static_cast<unsigned long long>(n - 1));
    QVERIFY(n > 2);  // at least the start and one point of the key

    // After a cancel halfway, the same bench runs the key to the same end.
    Bench b;
    prepare(b, setup);
    {
        CalculatorStep cancelled(b.calc, b.view, b.config, key);
        cancelled.cancelAtCheckpoint(n / 2);
        QCOMPARE(cancelled.run({}), Outcome::Cancelled);
    }
    CalculatorStep step(b.calc, b.view, b.config, key);
    QCOMPARE(step.run({}), Outcome::Done);
    step.apply(b.calc, b.view);
    QCOMPARE(everything(b), expected);
}

// The panel is shown first; then the bar only moves forward, and between the
// calculator's own positions it follows the engine.
void CalculatorStepTest::progressGoesForward() {
    Bench b;
    prepare(b, [](Bench& b) {
        b.view.paste(A);
        b.calc.OrdenarCalculo(QStringLiteral("*"));
        b.view.paste(A);
    });
    std::vector<StepProgress> received;
    CalculatorStep step(b.calc, b.view, b.config, [](Calculator& c) { c.OrdenarCalculo(QStringLiteral("=")); });
    QCOMPARE(step.run([&](const StepProgress& p) { received.push_back(p); }), Outcome::Done);
    QVERIFY(!received.empty());
    QVERIFY(received.front().show);
    int previous = 0;
    bool fromEngine = false;
    for (std::size_t i = 1; i < received.size(); ++i) {
        QVERIFY(!received[i].show);
        QVERIFY2(received[i].position >= previous, "the bar went back");
        QVERIFY(received[i].position <= 100);
        previous = received[i].position;
        fromEngine = fromEngine || (previous > 20 && previous < 60);
    }
    QVERIFY2(fromEngine, "no position from the engine between 20 and 60");
    QCOMPARE(previous, 100);
    QCOMPARE(interpolatedPosition(20, 1, 2), 40);
    QCOMPARE(interpolatedPosition(20, 5, 2), 59);  // the estimate passed: short of the next position
    QCOMPARE(interpolatedPosition(20, 5, 0), 20);
}

// A step gives the engine's large tables back as soon as the product has
// returned, before its result is formatted: once run() has returned, no more
// than the everyday tables are held. The same key in place (the window's own
// calculator, small numbers only) keeps them, as the operations do. The
// operands are large enough that the square's tables alone exceed what a step
// keeps, in builds without the block cache (sanitizers) too.
void CalculatorStepTest::engineMemoryGivenBackBeforeFormatting() {
    const QString big = randomDigits(16'000'000, 4);
    auto square = [&](Bench& b) {
        b.view.paste(big);
        b.calc.OrdenarCalculo(QStringLiteral("*"));
        b.view.paste(big);
    };
    numelio::engine::release_memory();
    {
        Bench b;
        square(b);
        b.calc.OrdenarCalculo(QStringLiteral("="));
        QVERIFY2(numelio::engine::held_memory_bytes() > numelio::engine::kKeptBetweenCalls,
                 qPrintable(QStringLiteral("held %1 bytes").arg(numelio::engine::held_memory_bytes())));
    }
    numelio::engine::release_memory();
    Bench b;
    prepare(b, square);
    CalculatorStep step(b.calc, b.view, b.config, [](Calculator& c) { c.OrdenarCalculo(QStringLiteral("=")); });
    QCOMPARE(step.run({}), Outcome::Done);
    QVERIFY(numelio::engine::held_memory_bytes() <= numelio::engine::kKeptBetweenCalls);
    step.apply(b.calc, b.view);
    // The square of a 16 000 000-digit number has 31 999 999 or 32 000 000 digits.
    QVERIFY(b.view.screen.integer == 31'999'999 || b.view.screen.integer == 32'000'000);
}

// A product too big for the memory left: the step reports it, and the
// calculator, the window and the history are as before; the next step works.
void CalculatorStepTest::outOfMemoryChangesNothing() {
#ifndef NUMELIO_CAPPED_CHILD
    QSKIP("needs a capped child process (Linux, no AddressSanitizer)");
#else
    const QString huge = randomDigits(24'000'000, 3);
    numelio::engine::release_memory();
    ::malloc_trim(0);
    const auto end = numelio::test_support::runCappedChild([&](std::string& message) {
        Bench b;
        prepare(b, [&](Bench& b) {
            b.view.paste(huge);
            b.calc.OrdenarCalculo(QStringLiteral("*"));
            b.view.paste(huge);
        });
        const Everything before = everything(b);
        {
            CalculatorStep step(b.calc, b.view, b.config, [](Calculator& c) { c.OrdenarCalculo(QStringLiteral("=")); });
            const Outcome outcome = step.run({});
            if (outcome != Outcome::OutOfMemory) {
                message = outcome == Outcome::Done ? "the product fitted" : "cancelled";
                return 2;
            }
        }
        if (!(everything(b) == before)) {
            message = "the state changed";
            return 3;
        }
        b.calc.keyC();
        b.view.paste(QStringLiteral("6"));
        b.calc.OrdenarCalculo(QStringLiteral("*"));
        b.view.paste(QStringLiteral("7"));
        CalculatorStep step(b.calc, b.view, b.config, [](Calculator& c) { c.OrdenarCalculo(QStringLiteral("=")); });
        if (step.run({}) != Outcome::Done) {
            message = "the next step failed";
            return 4;
        }
        step.apply(b.calc, b.view);
        if (b.view.screen.entry != QStringLiteral("42,0")) {
            message = "the next step is wrong";
            return 5;
        }
        return 0;
    }, rlim_t(200) << 20);
    if (end.capUnavailable)
        QSKIP("the address space cannot be capped here");
    QVERIFY2(!end.died, end.message.c_str());
    QVERIFY2(end.status == 0, end.message.c_str());
#endif
}

// What waits for a step runs after it in order; an action that starts a
// step stops the queue there, and what that action queues runs before the
// rest.
void CalculatorStepTest::runnerQueuesInOrder() {
    Bench b;
    StepRunner runner;
    QSignalSpy busySpy(&runner, &StepRunner::busyChanged);
    QStringList log;
    auto gate = std::make_shared<QSemaphore>();
    auto makeStep = [&] {
        return std::make_shared<CalculatorStep>(b.calc, b.view, b.config, [gate](Calculator&) { gate->acquire(); });
    };
    runner.whenIdle([&] { log << "now"; });
    QCOMPARE(log, QStringList{"now"});

    runner.start(makeStep(), [&](Outcome o) { log << (o == Outcome::Done ? "end1" : "bad1"); });
    QVERIFY(runner.busy());
    runner.whenIdle([&] {
        log << "a";
        runner.start(makeStep(), [&](Outcome o) { log << (o == Outcome::Done ? "end2" : "bad2"); });
        runner.whenIdle([&] { log << "from a"; });
    });
    runner.whenIdle([&] { log << "b"; });
    QCOMPARE(log, QStringList{"now"});
    QCOMPARE(runner.queuedActions(), 2);

    gate->release();
    QTRY_COMPARE(log, (QStringList{"now", "end1", "a"}));
    QVERIFY(runner.busy());
    gate->release();
    QTRY_VERIFY(!runner.busy());
    QCOMPARE(log, (QStringList{"now", "end1", "a", "end2", "from a", "b"}));
    // One busy stretch: the second step started from the queue.
    QCOMPARE(busySpy.size(), 2);
    QCOMPARE(busySpy.at(0).at(0).toBool(), true);
    QCOMPARE(busySpy.at(1).at(0).toBool(), false);
}

void CalculatorStepTest::runnerCancelsARunningStep() {
    Bench b;
    StepRunner runner;
    std::vector<Outcome> ends;
    runner.start(std::make_shared<CalculatorStep>(b.calc, b.view, b.config, &untilCancelled),
                 [&](Outcome o) { ends.push_back(o); });
    QTest::qWait(20);
    QVERIFY(runner.busy());
    runner.cancel();
    QTRY_VERIFY(!runner.busy());
    QCOMPARE(ends, std::vector<Outcome>{Outcome::Cancelled});
    // The worker takes the next step.
    runner.start(std::make_shared<CalculatorStep>(b.calc, b.view, b.config, [](Calculator&) {}),
                 [&](Outcome o) { ends.push_back(o); });
    QTRY_VERIFY(!runner.busy());
    QCOMPARE(ends, (std::vector<Outcome>{Outcome::Cancelled, Outcome::Done}));
}

// Esc after the step has finished, before its results were shown: they are
// never shown.
void CalculatorStepTest::runnerCancelWinsOverAFinishedStep() {
    Bench b;
    StepRunner runner;
    auto finished = std::make_shared<QSemaphore>();
    std::vector<Outcome> ends;
    runner.start(std::make_shared<CalculatorStep>(b.calc, b.view, b.config,
                                                  [finished](Calculator&) { finished->release(); }),
                 [&](Outcome o) { ends.push_back(o); });
    finished->acquire();  // the key has run; its end waits for this thread's event loop
    runner.cancel();
    QTRY_VERIFY(!runner.busy());
    QCOMPARE(ends, std::vector<Outcome>{Outcome::Cancelled});
}

void CalculatorStepTest::runnerAbandonWaitsAndForgets() {
    Bench b;
    StepRunner runner;
    QSignalSpy busySpy(&runner, &StepRunner::busyChanged);
    bool finished = false, acted = false;
    runner.start(std::make_shared<CalculatorStep>(b.calc, b.view, b.config, &untilCancelled),
                 [&](Outcome) { finished = true; });
    runner.whenIdle([&] { acted = true; });
    runner.abandon();
    QVERIFY(!runner.busy());
    QTest::qWait(50);
    QVERIFY(!finished);
    QVERIFY(!acted);
    QCOMPARE(busySpy.size(), 2);
    // Idle again: actions run at once.
    runner.whenIdle([&] { acted = true; });
    QVERIFY(acted);
}

// A job (the history file's load or save) runs on the worker while this
// thread's event loop goes on: here a timer of this thread lets the job end.
// What is done meanwhile waits for the caller's runQueued; what the job
// throws comes out of runAndWait.
void CalculatorStepTest::runnerJobRunsWhileTheEventLoopGoesOn() {
    StepRunner runner;
    QSignalSpy busySpy(&runner, &StepRunner::busyChanged);
    QSemaphore gate;
    QStringList log;
    bool otherThread = false;
    QTimer::singleShot(0, &runner, [&] {
        QVERIFY(runner.busy());
        runner.whenIdle([&] { log << "typed meanwhile"; });
        gate.release();
    });
    runner.runAndWait([&] {
        gate.acquire();
        otherThread = QThread::currentThread() != runner.thread();
        log << "job";
    });
    QVERIFY(otherThread);
    QVERIFY(!runner.busy());
    QCOMPARE(log, QStringList{"job"});
    log << "result applied";
    runner.runQueued();
    QCOMPARE(log, (QStringList{"job", "result applied", "typed meanwhile"}));
    QCOMPARE(busySpy.size(), 2);

    bool threw = false;
    try {
        runner.runAndWait([] { throw std::bad_alloc(); });
    } catch (const std::bad_alloc&) {
        threw = true;
    }
    QVERIFY(threw);
    QVERIFY(!runner.busy());
}

QTEST_GUILESS_MAIN(CalculatorStepTest)
#include "calculator_step_test.moc"
