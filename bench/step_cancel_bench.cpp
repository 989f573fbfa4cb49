// step_cancel_bench: how soon a calculator step stops after its cancel (what
// Esc and the Cancel button cost), at N digits, for the window's long keys:
// the operator key reading the entry, "x itself =", and the root at 50
// places. Each key runs once whole on the step runner's worker (its time),
// then is cancelled at 10 %, 30 %, 50 %, 70 % and 90 % of that time; the
// wait from cancel() to the step's end reaching this thread is printed, and
// the longest of them. Steps run on the runner's one worker thread, as in the
// window, so the engine's tables are warm after the first run.
//
// With --scalar the engine's transforms run on the scalar back end (as on a
// processor without AVX2, and above the vector one's longest length).
//
//   step_cancel_bench [N=10000000] [--scalar]
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <random>

#include "calculator/calculator.hpp"
#include "calculator/calculator_step.hpp"
#include "calculator/step_runner.hpp"
#include "engine/ntt.hpp"
#include "settings/settings_record.hpp"

using namespace numelio;
using calculator::Calculator;
using calculator::CalculatorStep;

namespace {

// The window's view reduced to its entry text.
class EntryOnly : public calculator::CalculatorView {
public:
    platform::CompactText entry;
    platform::CompactText entryText() const override { return entry; }
    void setEntryText(const platform::CompactText& text) override { entry = text; }
    void replaceEntrySelection(const QString& text) override { entry.append(text); }
    void entryBackspace() override {
        if (!entry.isEmpty()) entry.truncate(entry.size() - 1);
    }
    void setErrorText(const QString&) override {}
    void setDigitCounters(qsizetype, qsizetype) override {}
    void setMemoryIndicator(const QString&) override {}
    void setHistoryCounter(const QString&) override {}
    void historyInsertAtTop(const platform::CompactLines&) override {}
    void historyAppend(const platform::CompactLines&) override {}
    void historySetLines(const platform::CompactLines&) override {}
    void progressShow() override {}
    void progressSet(int) override {}
    void progressFinish(int) override {}
    QString remainCaption() const override { return QStringLiteral("Remain"); }
};

struct Run {
    double totalMs = 0;
    double stopMs = -1;  // from cancel() to the end; -1: it finished first
    CalculatorStep::Outcome outcome{};
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    qsizetype n = 10'000'000;
    bool scalar = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--scalar") == 0)
            scalar = true;
        else
            n = qsizetype(std::atoll(argv[i]));
    }
    // Set before any step runs: the switch is not for use while products run.
    engine::ntt::enable_vector_back_end(!scalar);
    std::mt19937_64 random(12345);
    QString digits(n, u'0');
    for (qsizetype i = 0; i < n; ++i)
        digits[i] = QChar(u'0' + int(random() % 10));
    digits[0] = u'9';

    settings::TConfiguracao config;
    calculator::StepRunner runner;

    struct Case {
        const char* name;
        std::function<void(Calculator&, EntryOnly&)> setup;
        CalculatorStep::Key key;
    };
    const Case cases[] = {
        {"operator key reads the entry", [&](Calculator&, EntryOnly& v) { v.entry = digits; },
         [](Calculator& c) { c.OrdenarCalculo(QStringLiteral("*")); }},
        {"x itself =",
         [&](Calculator& c, EntryOnly& v) {
             v.entry = digits;
             c.OrdenarCalculo(QStringLiteral("*"));
             v.entry = digits;
         },
         [](Calculator& c) { c.OrdenarCalculo(QStringLiteral("=")); }},
        {"root at 50 places", [&](Calculator&, EntryOnly& v) { v.entry = digits; }, &Calculator::keySquareRoot},
    };

    auto once = [&](const Case& c, double cancelAfterMs) {
        EntryOnly view;
        Calculator calc(view, config);
        c.setup(calc, view);
        auto step = std::make_shared<CalculatorStep>(calc, view, config, c.key);
        QElapsedTimer clock;
        bool done = false;
        qint64 endNs = 0, cancelNs = -1;
        clock.start();
        CalculatorStep::Outcome outcome{};
        runner.start(step, [&](CalculatorStep::Outcome o) {
            outcome = o;
            endNs = clock.nsecsElapsed();
            done = true;
        });
        QObject thisRun;  // the cancel timer goes with this run, even when the step finished first
        if (cancelAfterMs >= 0)
            QTimer::singleShot(int(cancelAfterMs), Qt::PreciseTimer, &thisRun, [&] {
                if (done)
                    return;
                cancelNs = clock.nsecsElapsed();
                runner.cancel();
            });
        while (!done)
            app.processEvents(QEventLoop::WaitForMoreEvents);
        Run r;
        r.outcome = outcome;
        r.totalMs = double(endNs) / 1e6;
        if (cancelNs >= 0)
            r.stopMs = double(endNs - cancelNs) / 1e6;
        return r;
    };

    std::printf("step_cancel_bench: %lld digits, %s back end\n", static_cast<long long>(n),
                engine::ntt::vector_back_end_enabled() ? "vector" : "scalar");
    for (const Case& c : cases) {
        once(c, -1);  // the first run of a process builds the engine's tables
        const Run full = once(c, -1);
        if (full.outcome != CalculatorStep::Outcome::Done) {
            std::printf("%-30s did not complete\n", c.name);
            continue;
        }
        const double whole = full.totalMs;
        std::printf("%-30s whole %9.1f ms; stop after cancel at", c.name, whole);
        double longest = 0;
        for (double share : {0.1, 0.3, 0.5, 0.7, 0.9}) {
            const Run r = once(c, whole * share);
            if (r.stopMs >= 0) {
                std::printf(" %.0f%%: %.1f ms", share * 100, r.stopMs);
                longest = std::max(longest, r.stopMs);
            } else {
                std::printf(" %.0f%%: done first", share * 100);
            }
        }
        std::printf("; longest %.1f ms\n", longest);
    }
    return 0;
}
