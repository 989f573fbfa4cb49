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
using namespace numelio::calculator::testes;
using Outcome = CalculatorStep::Outcome;

Q_DECLARE_METATYPE(std::function<void(numelio::calculator::Calculadora&)>)

namespace {

using Key = std::function<void(Calculadora&)>;

QString digitos(qsizetype n, quint32 semente) {
    QRandomGenerator gerador(semente);
    QString s(n, u'0');
    for (qsizetype i = 0; i < n; ++i)
        s[i] = QChar(u'0' + gerador.bounded(10));
    s[0] = u'7';
    return s;
}

// Everything a key can change, the progress panel's log left out (a step
// sends its bar positions elsewhere while it runs).
struct Tudo {
    Tela tela;
    EstadoCalculo estado;
    QString memoria, sinalMemoria;
    QStringList historico;
    qint32 qtd = 0;
    bool operator==(const Tudo&) const = default;
};

Tudo tudo(const Bancada& b) {
    Tudo t{b.view.tela, b.calc.estado(), b.calc.memoria(), b.calc.sinalMemoria(), b.calc.historico().linhas(),
           b.calc.historico().QtdCalcAnt()};
    t.tela.progresso.clear();
    return t;
}

// The state before the step: a calculation already in the history, then
// what the row prepares.
using Preparo = std::function<void(Bancada&)>;

void preparar(Bancada& b, const Preparo& preparo) {
    b.calc.setRelogio([] { return QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)); });
    b.digitar(u"12+30=");
    preparo(b);
}

const QString A = digitos(150000, 1);
const QString B = digitos(120000, 2);

// A key that runs until its step is cancelled.
void semFim(Calculadora&) {
    for (;;)
        numelio::engine::checkpoint();
}

}  // namespace

Q_DECLARE_METATYPE(Preparo)

class CalculatorStepTest : public QObject {
    Q_OBJECT

private slots:
    // First, while the process holds little memory that the capped child
    // could reuse.
    void outOfMemoryChangesNothing();
    void cancelledAtEveryCheckpoint_data();
    void cancelledAtEveryCheckpoint();
    void progressGoesForward();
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
    QTest::addColumn<Preparo>("preparo");
    QTest::addColumn<Key>("tecla");
    auto operacao = [](QString op) {
        return Preparo([op](Bancada& b) {
            b.view.colar(A);
            b.calc.OrdenarCalculo(op);
            b.view.colar(B);
        });
    };
    auto codigo = [](QString c) { return Key([c](Calculadora& calc) { calc.OrdenarCalculo(c); }); };
    const Preparo entradaA = [](Bancada& b) { b.view.colar(A); };
    QTest::newRow("times then =") << operacao(QStringLiteral("*")) << codigo(QStringLiteral("="));
    QTest::newRow("times then + chains") << operacao(QStringLiteral("*")) << codigo(QStringLiteral("+"));
    QTest::newRow("divide then =") << operacao(QStringLiteral("/")) << codigo(QStringLiteral("="));
    QTest::newRow("plus then %") << operacao(QStringLiteral("+")) << codigo(QStringLiteral("%"));
    QTest::newRow("operator reads the entry") << entradaA << codigo(QStringLiteral("*"));
    QTest::newRow("square root") << entradaA << Key(&Calculadora::teclaRaiz);
    QTest::newRow("root after a pending minus") << operacao(QStringLiteral("-")) << Key(&Calculadora::teclaRaiz);
    QTest::newRow("sign") << entradaA << Key(&Calculadora::teclaInverter);
    QTest::newRow("memory minus") << Preparo([](Bancada& b) {
        b.view.colar(B);
        b.calc.teclaMmais();
        b.view.colar(A);
    }) << Key(&Calculadora::teclaMmenos);
    QTest::newRow("memory recall") << Preparo([](Bancada& b) {
        b.view.colar(B);
        b.calc.teclaMmais();
    }) << Key(&Calculadora::teclaM);
}

// Cancelled at checkpoint n = 1, 2, ... until the step completes: every
// cancel leaves the calculator and the window exactly as before the key, and
// the completed step gives what the key gives run in place.
void CalculatorStepTest::cancelledAtEveryCheckpoint() {
    QFETCH(Preparo, preparo);
    QFETCH(Key, tecla);

    Bancada referencia;
    preparar(referencia, preparo);
    tecla(referencia.calc);
    const Tudo esperado = tudo(referencia);

    std::uint64_t n = 1;
    for (;; ++n) {
        Bancada b;
        preparar(b, preparo);
        const Tudo antes = tudo(b);
        CalculatorStep step(b.calc, b.view, b.config, tecla);
        step.cancelAtCheckpoint(n);
        const Outcome outcome = step.run({});
        if (outcome == Outcome::Done) {
            QVERIFY(step.checkpointsPassed() < n);
            step.apply(b.calc, b.view);
            QCOMPARE(tudo(b), esperado);
            break;
        }
        QCOMPARE(outcome, Outcome::Cancelled);
        QCOMPARE(tudo(b), antes);
        QVERIFY2(n < 100000, "the step never completes");
    }
    qInfo("%llu checkpoints", static_cast<unsigned long long>(n - 1));
    QVERIFY(n > 2);  // at least the start and one point of the key

    // After a cancel halfway, the same bench runs the key to the same end.
    Bancada b;
    preparar(b, preparo);
    {
        CalculatorStep cancelado(b.calc, b.view, b.config, tecla);
        cancelado.cancelAtCheckpoint(n / 2);
        QCOMPARE(cancelado.run({}), Outcome::Cancelled);
    }
    CalculatorStep step(b.calc, b.view, b.config, tecla);
    QCOMPARE(step.run({}), Outcome::Done);
    step.apply(b.calc, b.view);
    QCOMPARE(tudo(b), esperado);
}

// The panel is shown first; then the bar only moves forward, and between the
// calculator's own positions it follows the engine.
void CalculatorStepTest::progressGoesForward() {
    Bancada b;
    preparar(b, [](Bancada& b) {
        b.view.colar(A);
        b.calc.OrdenarCalculo(QStringLiteral("*"));
        b.view.colar(A);
    });
    std::vector<StepProgress> recebido;
    CalculatorStep step(b.calc, b.view, b.config, [](Calculadora& c) { c.OrdenarCalculo(QStringLiteral("=")); });
    QCOMPARE(step.run([&](const StepProgress& p) { recebido.push_back(p); }), Outcome::Done);
    QVERIFY(!recebido.empty());
    QVERIFY(recebido.front().show);
    int anterior = 0;
    bool doMotor = false;
    for (std::size_t i = 1; i < recebido.size(); ++i) {
        QVERIFY(!recebido[i].show);
        QVERIFY2(recebido[i].position >= anterior, "the bar went back");
        QVERIFY(recebido[i].position <= 100);
        anterior = recebido[i].position;
        doMotor = doMotor || (anterior > 20 && anterior < 60);
    }
    QVERIFY2(doMotor, "no position from the engine between 20 and 60");
    QCOMPARE(anterior, 100);
    QCOMPARE(interpolatedPosition(20, 1, 2), 40);
    QCOMPARE(interpolatedPosition(20, 5, 2), 59);  // the estimate passed: short of the next position
    QCOMPARE(interpolatedPosition(20, 5, 0), 20);
}

// A product too big for the memory left: the step reports it, and the
// calculator, the window and the history are as before; the next step works.
void CalculatorStepTest::outOfMemoryChangesNothing() {
#ifndef NUMELIO_CAPPED_CHILD
    QSKIP("needs a capped child process (Linux, no AddressSanitizer)");
#else
    const QString enorme = digitos(24'000'000, 3);
    numelio::engine::release_memory();
    ::malloc_trim(0);
    const auto fim = numelio::test_support::runCappedChild([&](std::string& mensagem) {
        Bancada b;
        preparar(b, [&](Bancada& b) {
            b.view.colar(enorme);
            b.calc.OrdenarCalculo(QStringLiteral("*"));
            b.view.colar(enorme);
        });
        const Tudo antes = tudo(b);
        {
            CalculatorStep step(b.calc, b.view, b.config, [](Calculadora& c) { c.OrdenarCalculo(QStringLiteral("=")); });
            const Outcome outcome = step.run({});
            if (outcome != Outcome::OutOfMemory) {
                mensagem = outcome == Outcome::Done ? "the product fitted" : "cancelled";
                return 2;
            }
        }
        if (!(tudo(b) == antes)) {
            mensagem = "the state changed";
            return 3;
        }
        b.calc.teclaC();
        b.view.colar(QStringLiteral("6"));
        b.calc.OrdenarCalculo(QStringLiteral("*"));
        b.view.colar(QStringLiteral("7"));
        CalculatorStep step(b.calc, b.view, b.config, [](Calculadora& c) { c.OrdenarCalculo(QStringLiteral("=")); });
        if (step.run({}) != Outcome::Done) {
            mensagem = "the next step failed";
            return 4;
        }
        step.apply(b.calc, b.view);
        if (b.view.tela.entrada != QStringLiteral("42,0")) {
            mensagem = "the next step is wrong";
            return 5;
        }
        return 0;
    }, rlim_t(200) << 20);
    if (fim.capUnavailable)
        QSKIP("the address space cannot be capped here");
    QVERIFY2(!fim.died, fim.message.c_str());
    QVERIFY2(fim.status == 0, fim.message.c_str());
#endif
}

// What waits for a step runs after it in order; an action that starts a
// step stops the queue there, and what that action queues runs before the
// rest.
void CalculatorStepTest::runnerQueuesInOrder() {
    Bancada b;
    StepRunner runner;
    QSignalSpy ocupado(&runner, &StepRunner::busyChanged);
    QStringList log;
    auto porta = std::make_shared<QSemaphore>();
    auto passo = [&] {
        return std::make_shared<CalculatorStep>(b.calc, b.view, b.config, [porta](Calculadora&) { porta->acquire(); });
    };
    runner.whenIdle([&] { log << "now"; });
    QCOMPARE(log, QStringList{"now"});

    runner.start(passo(), [&](Outcome o) { log << (o == Outcome::Done ? "end1" : "bad1"); });
    QVERIFY(runner.busy());
    runner.whenIdle([&] {
        log << "a";
        runner.start(passo(), [&](Outcome o) { log << (o == Outcome::Done ? "end2" : "bad2"); });
        runner.whenIdle([&] { log << "from a"; });
    });
    runner.whenIdle([&] { log << "b"; });
    QCOMPARE(log, QStringList{"now"});
    QCOMPARE(runner.queuedActions(), 2);

    porta->release();
    QTRY_COMPARE(log, (QStringList{"now", "end1", "a"}));
    QVERIFY(runner.busy());
    porta->release();
    QTRY_VERIFY(!runner.busy());
    QCOMPARE(log, (QStringList{"now", "end1", "a", "end2", "from a", "b"}));
    // One busy stretch: the second step started from the queue.
    QCOMPARE(ocupado.size(), 2);
    QCOMPARE(ocupado.at(0).at(0).toBool(), true);
    QCOMPARE(ocupado.at(1).at(0).toBool(), false);
}

void CalculatorStepTest::runnerCancelsARunningStep() {
    Bancada b;
    StepRunner runner;
    std::vector<Outcome> fins;
    runner.start(std::make_shared<CalculatorStep>(b.calc, b.view, b.config, &semFim),
                 [&](Outcome o) { fins.push_back(o); });
    QTest::qWait(20);
    QVERIFY(runner.busy());
    runner.cancel();
    QTRY_VERIFY(!runner.busy());
    QCOMPARE(fins, std::vector<Outcome>{Outcome::Cancelled});
    // The worker takes the next step.
    runner.start(std::make_shared<CalculatorStep>(b.calc, b.view, b.config, [](Calculadora&) {}),
                 [&](Outcome o) { fins.push_back(o); });
    QTRY_VERIFY(!runner.busy());
    QCOMPARE(fins, (std::vector<Outcome>{Outcome::Cancelled, Outcome::Done}));
}

// Esc after the step has finished, before its results were shown: they are
// never shown.
void CalculatorStepTest::runnerCancelWinsOverAFinishedStep() {
    Bancada b;
    StepRunner runner;
    auto terminou = std::make_shared<QSemaphore>();
    std::vector<Outcome> fins;
    runner.start(std::make_shared<CalculatorStep>(b.calc, b.view, b.config,
                                                  [terminou](Calculadora&) { terminou->release(); }),
                 [&](Outcome o) { fins.push_back(o); });
    terminou->acquire();  // the key has run; its end waits for this thread's event loop
    runner.cancel();
    QTRY_VERIFY(!runner.busy());
    QCOMPARE(fins, std::vector<Outcome>{Outcome::Cancelled});
}

void CalculatorStepTest::runnerAbandonWaitsAndForgets() {
    Bancada b;
    StepRunner runner;
    QSignalSpy ocupado(&runner, &StepRunner::busyChanged);
    bool terminou = false, acao = false;
    runner.start(std::make_shared<CalculatorStep>(b.calc, b.view, b.config, &semFim),
                 [&](Outcome) { terminou = true; });
    runner.whenIdle([&] { acao = true; });
    runner.abandon();
    QVERIFY(!runner.busy());
    QTest::qWait(50);
    QVERIFY(!terminou);
    QVERIFY(!acao);
    QCOMPARE(ocupado.size(), 2);
    // Idle again: actions run at once.
    runner.whenIdle([&] { acao = true; });
    QVERIFY(acao);
}

// A job (the history file's load or save) runs on the worker while this
// thread's event loop goes on: here a timer of this thread lets the job end.
// What is done meanwhile waits for the caller's runQueued; what the job
// throws comes out of runAndWait.
void CalculatorStepTest::runnerJobRunsWhileTheEventLoopGoesOn() {
    StepRunner runner;
    QSignalSpy ocupado(&runner, &StepRunner::busyChanged);
    QSemaphore porta;
    QStringList log;
    bool outraThread = false;
    QTimer::singleShot(0, &runner, [&] {
        QVERIFY(runner.busy());
        runner.whenIdle([&] { log << "typed meanwhile"; });
        porta.release();
    });
    runner.runAndWait([&] {
        porta.acquire();
        outraThread = QThread::currentThread() != runner.thread();
        log << "job";
    });
    QVERIFY(outraThread);
    QVERIFY(!runner.busy());
    QCOMPARE(log, QStringList{"job"});
    log << "result applied";
    runner.runQueued();
    QCOMPARE(log, (QStringList{"job", "result applied", "typed meanwhile"}));
    QCOMPARE(ocupado.size(), 2);

    bool lancou = false;
    try {
        runner.runAndWait([] { throw std::bad_alloc(); });
    } catch (const std::bad_alloc&) {
        lancou = true;
    }
    QVERIFY(lancou);
    QVERIFY(!runner.busy());
}

QTEST_GUILESS_MAIN(CalculatorStepTest)
#include "calculator_step_test.moc"
