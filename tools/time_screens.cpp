// Times the main window's screens on numbers of a million digits, from the key
// press to the painted window:
//   - paste a number of 1 000 000 digits into the entry (Ctrl+V);
//   - "* 2 =" on it (the time of "=");
//   - a digit typed at the end of the 1.3 million character result;
//   - caret moves on the result (Left, Home, PageUp, Ctrl+Home, Ctrl+End);
//   - with 65535 decimal places: the root of 2, and 1 / 7 =;
//   - the screens' own share of "=": the result set into the entry and the
//     history entry put on top, painted, without the calculation.
//
//   time_screens [REPEATS]
//
// With --digits N it times instead the steps of a calculation on operands of N
// digits, each cold (first in the process) and warm (repeated), and prints
// for each its time, the longest freeze and the peak resident size:
//   - the paste of the N digits into the entry;
//   - the "*" key (the entry read as the first operand);
//   - "* 2 =" (the time of "=");
//   - "* itself =" (the same N digits pasted as the second operand);
//   - "R" at 50 places;
//   - the close with saving on (MEMORY.TXT written; it holds the warm round's
//     calculations).
// It also prints the resident size at a fresh start and after "Delete previous
// calculations" and C. It works in a temporary working folder, never in the
// user's. With --warm R the warm round runs R times (the history cleared
// between rounds) and the table gives the median time and freeze and the
// largest peak of those rounds.
//
//   time_screens --digits N [--warm R]
//
// Built on request (cmake --build <build> --target time_screens); run it in a
// release build, on a display or with QT_QPA_PLATFORM=offscreen. Each step
// waits until both screens have been painted, or until the entry has when the
// history does not change. The timer runs with the C library settings that the
// program "numelio" gives the window program (app/heap_tunables.hpp): it
// starts itself again with them when they are missing.
//
// A step is over when the key's handler has returned and, where the window
// has the property "calculating" (a step running beside the window), once it
// is false again, and then the screens it changes have been painted. The
// longest freeze is the longest gap between the ticks of a 1 ms timer on the
// window's thread during the step. The peak resident size is VmHWM of
// /proc/self/status, reset before each step through /proc/self/clear_refs.
#include <QAbstractScrollArea>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVariant>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#ifdef __GLIBC__
#include <unistd.h>
#endif

#include "platform/working_folder.hpp"
#include "settings/settings_record.hpp"
#include "widgets/big_text_edit.hpp"
#include "app/heap_tunables.hpp"
#include "shell/tform1.hpp"

namespace {

// Notes the paint events of the screens' viewports.
class PaintWatch : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            painted.push_back(watched);
        return false;
    }
    bool saw(QObject* o) const { return std::find(painted.begin(), painted.end(), o) != painted.end(); }
    std::vector<QObject*> painted;
};

// A size from /proc/self/status ("VmRSS", "VmHWM") in bytes; 0 where the
// system has no such file.
std::int64_t statusBytes(const char* field) {
    std::ifstream status("/proc/self/status");
    const std::size_t length = std::strlen(field);
    std::string line;
    while (std::getline(status, line))
        if (line.size() > length && line.compare(0, length, field) == 0 && line[length] == ':')
            return std::int64_t(std::atoll(line.c_str() + length + 1)) * 1024;
    return 0;
}

// Starts a new peak of the resident size: VmHWM becomes VmRSS (Linux 4.0 and
// later).
void resetPeakResident() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
}

double mib(std::int64_t bytes) { return double(bytes) / (1024.0 * 1024.0); }

// Whether the window runs a step beside its thread; false for a window
// without the property, whose steps end when the key's handler returns.
bool calculating(const QObject& form) {
    const QVariant value = form.property("calculating");
    return value.isValid() && value.toBool();
}

// The longest stretch without the event loop running, from the gaps between
// the ticks of a 1 ms timer on the window's thread. The tick also runs the
// current wait's check, so that waiting costs no processor time of its own.
class FreezeWatch {
public:
    FreezeWatch() {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(1);
        QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
        clock_.start();
        last_ = clock_.nsecsElapsed();
        timer_.start();
    }
    void restart() {
        last_ = clock_.nsecsElapsed();
        longest_ = 0;
    }
    // The longest gap since restart, the stretch since the last tick included.
    double longestMs() const { return double(std::max(longest_, clock_.nsecsElapsed() - last_)) / 1e6; }

    // Processes events until `done` holds or `limitMs` has passed; returns
    // whether it held.
    bool waitUntil(const std::function<bool()>& done, qint64 limitMs) {
        QElapsedTimer waited;
        waited.start();
        if (done())
            return true;
        QEventLoop loop;
        bool held = false;
        check_ = [&] {
            held = done();
            if (held || waited.elapsed() > limitMs)
                loop.quit();
        };
        loop.exec();
        check_ = nullptr;
        return held;
    }

private:
    void tick() {
        const qint64 now = clock_.nsecsElapsed();
        longest_ = std::max(longest_, now - last_);
        last_ = now;
        if (check_)
            check_();
    }
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
    qint64 longest_ = 0;
    std::function<void()> check_;
};

// Notes the paints of the screens that come once the window is no longer
// calculating: those show a step's results.
class ResultPaintWatch : public QObject {
public:
    explicit ResultPaintWatch(const QObject& form) : form_(form) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !calculating(form_))
            painted.push_back(watched);
        return false;
    }
    bool saw(QObject* o) const { return std::find(painted.begin(), painted.end(), o) != painted.end(); }
    std::vector<QObject*> painted;

private:
    const QObject& form_;
};

// N decimal digits, the first not zero, from a fixed pseudo-random sequence.
QString operandDigits(qint64 n) {
    QString text(n, QLatin1Char('0'));
    std::uint64_t state = 0x9E3779B97F4A7C15ull;
    QChar* out = text.data();
    for (qint64 i = 0; i < n; ++i) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        out[i] = QLatin1Char(char('0' + (state >> 32) % 10));
    }
    if (n > 0)
        out[0] = QLatin1Char('7');
    return text;
}

struct StepFigures {
    double ms = 0;
    double freezeMs = 0;
    std::int64_t peakBytes = 0;
    bool finished = true;
};

// Shows the main window and finds its entry and history boxes; false when it
// could not be shown or lacks one of them.
bool showForm(numelio::shell::TForm1& form, QAbstractScrollArea*& entry, QAbstractScrollArea*& history) {
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        return false;
    entry = form.findChild<QAbstractScrollArea*>(QStringLiteral("Memo_Valor"));
    history = form.findChild<QAbstractScrollArea*>(QStringLiteral("Memo_CalculoAnterior"));
    return entry && history;
}

// Times the steps of a calculation on operands of `digits` digits, cold and
// warm, then the close with saving on; prints them as a table.
int timeDigits(qint64 digits, int warmRounds) {
    QTemporaryDir folder;
    if (!folder.isValid()) {
        std::fprintf(stderr, "time_screens: no temporary folder: %s\n", qPrintable(folder.errorString()));
        return 1;
    }
    numelio::platform::setWorkingFolder(folder.path());
    {
        // A stored language, so that no language window interrupts the run.
        QFile lc(folder.filePath(QStringLiteral("LC.INI")));
        if (!lc.open(QIODevice::WriteOnly) || lc.write("EN\r\nUS\r\n") != 8)
            return 1;
    }
    QGuiApplication::setQuitOnLastWindowClosed(false);
    const qint64 limitMs = 30 * 60 * 1000;

    FreezeWatch freeze;
    numelio::shell::TForm1 form;
    QAbstractScrollArea *entry = nullptr, *history = nullptr;
    if (!showForm(form, entry, history))
        return 1;
    auto* clearHistory = form.findChild<QPushButton*>(QStringLiteral("Button_LimparCalculoAnterior"));
    if (!clearHistory)
        return 1;
    ResultPaintWatch watch(form);
    entry->viewport()->installEventFilter(&watch);
    history->viewport()->installEventFilter(&watch);
    numelio::settings::Configuracao().CasasD = 50;
    numelio::settings::Configuracao().SalvarCalcAnterior = 0;  // the history is saved at close

    // Idle: no step running, events processed, the progress panel's closing
    // pause over.
    auto settle = [&] {
        freeze.waitUntil([&] { return !calculating(form); }, limitMs);
        QTest::qWait(350);
        freeze.waitUntil([&] { return !calculating(form); }, limitMs);
    };
    auto untimed = [&](const std::function<void()>& action) {
        action();
        settle();
    };
    auto step = [&](const std::function<void()>& action, bool historyToo) {
        settle();
        watch.painted.clear();
        resetPeakResident();
        StepFigures f;
        QElapsedTimer t;
        t.start();
        freeze.restart();
        action();
        f.finished = freeze.waitUntil(
            [&] {
                return !calculating(form) && watch.saw(entry->viewport())
                       && (!historyToo || watch.saw(history->viewport()));
            },
            limitMs);
        f.ms = double(t.nsecsElapsed()) / 1e6;
        f.freezeMs = freeze.longestMs();
        f.peakBytes = statusBytes("VmHWM");
        return f;
    };
    auto click = [&](char c) { return [=] { QTest::keyClick(entry, c); }; };
    auto paste = [&] { QTest::keyClick(entry, Qt::Key_V, Qt::ControlModifier); };

    std::printf("time_screens --digits %lld: operands of %lld digits, working folder %s\n", (long long)digits,
                (long long)digits, qPrintable(folder.path()));
    std::fflush(stdout);
    const QString operand = operandDigits(digits);
    QGuiApplication::clipboard()->setText(operand);
    settle();
    QTest::qWait(1000);
    const std::int64_t freshBytes = statusBytes("VmRSS");
    std::printf("resident at fresh start (window shown, operand on the clipboard): %.0f MiB\n", mib(freshBytes));
    std::fflush(stdout);

    const char* const names[] = {"paste N digits", "\"x\" key (reads the entry)", "x 2 =", "x itself =",
                                 "R at 50 places"};
    constexpr int stepCount = 5;
    std::vector<std::array<StepFigures, stepCount>> figures(std::size_t(1 + warmRounds));
    std::int64_t clearedBytes = 0;
    auto report = [&](int round, int i) {
        const StepFigures& f = figures[std::size_t(round)][std::size_t(i)];
        std::printf("  %-4s %-28s %10.1f ms   longest freeze %10.1f ms   peak %8.0f MiB = %6.1f B/digit%s\n",
                    round == 0 ? "cold" : "warm", names[i], f.ms, f.freezeMs, mib(f.peakBytes),
                    double(f.peakBytes) / double(digits), f.finished ? "" : "   (not finished)");
        std::fflush(stdout);
    };
    for (int round = 0; round <= warmRounds; ++round) {
        std::array<StepFigures, stepCount>& row = figures[std::size_t(round)];
        untimed(click('c'));
        row[0] = step(paste, false);
        report(round, 0);
        row[1] = step(click('*'), false);
        report(round, 1);
        untimed(click('2'));
        row[2] = step(click('='), true);
        report(round, 2);
        untimed(click('c'));
        untimed(paste);
        untimed(click('*'));
        untimed(paste);
        row[3] = step(click('='), true);
        report(round, 3);
        untimed(click('c'));
        untimed(paste);
        row[4] = step(click('r'), true);
        report(round, 4);
        if (round < warmRounds) {
            untimed([&] { clearHistory->click(); });
            untimed(click('c'));
            QTest::qWait(1000);
            const std::int64_t cleared = statusBytes("VmRSS");
            if (round == 0)
                clearedBytes = cleared;
            std::printf("resident after \"Delete previous calculations\" and C: %.0f MiB\n", mib(cleared));
            std::fflush(stdout);
        }
    }

    // The close with saving on; the history holds the last warm round's three
    // calculations.
    settle();
    resetPeakResident();
    StepFigures closing;
    QElapsedTimer t;
    t.start();
    freeze.restart();
    form.close();
    closing.finished = freeze.waitUntil([&] { return !form.isVisible() && !calculating(form); }, limitMs);
    closing.ms = double(t.nsecsElapsed()) / 1e6;
    closing.freezeMs = freeze.longestMs();
    closing.peakBytes = statusBytes("VmHWM");
    const qint64 savedBytes = QFileInfo(folder.filePath(QStringLiteral("MEMORY.TXT"))).size();
    std::printf("  close with saving on: %.1f ms, longest freeze %.1f ms, peak %.0f MiB = %.1f B/digit, "
                "MEMORY.TXT %lld bytes%s\n",
                closing.ms, closing.freezeMs, mib(closing.peakBytes), double(closing.peakBytes) / double(digits),
                (long long)savedBytes, closing.finished ? "" : " (not finished)");

    std::printf("\n| step, %lld digits | cold ms | longest freeze | peak MiB (B/digit) | warm ms%s | longest freeze "
                "| peak MiB (B/digit) |\n|---|---|---|---|---|---|---|\n",
                (long long)digits, warmRounds > 1 ? qPrintable(QStringLiteral(" (median of %1)").arg(warmRounds)) : "");
    for (std::size_t i = 0; i < stepCount; ++i) {
        const StepFigures& c = figures[0][i];
        // The warm rounds' median time and freeze, and their largest peak.
        std::vector<double> times, freezes;
        StepFigures w;
        for (std::size_t r = 1; r < figures.size(); ++r) {
            times.push_back(figures[r][i].ms);
            freezes.push_back(figures[r][i].freezeMs);
            w.peakBytes = std::max(w.peakBytes, figures[r][i].peakBytes);
        }
        std::sort(times.begin(), times.end());
        std::sort(freezes.begin(), freezes.end());
        w.ms = times[times.size() / 2];
        w.freezeMs = freezes[freezes.size() / 2];
        std::printf("| %s | %.1f | %.1f | %.0f (%.1f) | %.1f | %.1f | %.0f (%.1f) |\n", names[i], c.ms, c.freezeMs,
                    mib(c.peakBytes), double(c.peakBytes) / double(digits), w.ms, w.freezeMs, mib(w.peakBytes),
                    double(w.peakBytes) / double(digits));
    }
    std::printf("| close with saving on | %.1f | %.1f | %.0f (%.1f) | | | |\n", closing.ms, closing.freezeMs,
                mib(closing.peakBytes), double(closing.peakBytes) / double(digits));
    std::printf("\nresident: fresh start %.0f MiB, after clearing the history and the entry %.0f MiB, "
                "difference %+.0f MiB; MEMORY.TXT %lld bytes\n",
                mib(freshBytes), mib(clearedBytes), mib(clearedBytes - freshBytes), (long long)savedBytes);
    bool allFinished = closing.finished;
    for (const auto& round : figures)
        for (const StepFigures& f : round)
            allFinished = allFinished && f.finished;
    return allFinished ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
    numelio::app::restartWithWindowTunables(argv, "time_screens");
    QApplication app(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "--digits") == 0) {
        // Plain counts or powers of ten written 1e8.
        const double wanted = argc > 2 ? std::strtod(argv[2], nullptr) : 0;
        const bool warmGiven = argc == 5 && std::strcmp(argv[3], "--warm") == 0;
        const int warmRounds = warmGiven ? std::atoi(argv[4]) : 1;
        if (!(wanted >= 1 && wanted <= 4e9) || warmRounds < 1 || warmRounds > 99 || (argc != 3 && !warmGiven)) {
            std::fprintf(stderr, "usage: time_screens --digits N [--warm R] (1 <= N <= 4e9, 1 <= R <= 99)\n");
            return 1;
        }
        return timeDigits(qint64(wanted), warmRounds);
    }
    const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;

    numelio::shell::TForm1 form;
    QAbstractScrollArea *entry = nullptr, *history = nullptr;
    if (!showForm(form, entry, history))
        return 1;
    PaintWatch watch;
    entry->viewport()->installEventFilter(&watch);
    history->viewport()->installEventFilter(&watch);

    auto settle = [] {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        QTest::qWait(350);  // the progress panel's closing pause
        QCoreApplication::processEvents();
    };
    // Runs `action` and waits for the painted screens; returns milliseconds.
    auto timed = [&](const std::function<void()>& action, bool historyToo) {
        settle();
        watch.painted.clear();
        QElapsedTimer t;
        t.start();
        action();
        while (!(watch.saw(entry->viewport()) && (!historyToo || watch.saw(history->viewport())))
               && t.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return double(t.nsecsElapsed()) / 1e6;
    };
    auto key = [&](Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        return [=] { QTest::keyClick(entry, k, mods); };
    };
    auto typed = [&](char c) { return [=] { QTest::keyClick(entry, c); }; };

    QString million;
    million.reserve(1000000);
    for (int i = 0; i < 100000; ++i)
        million += QStringLiteral("1234567890");

    std::vector<std::pair<const char*, std::vector<double>>> results;
    // Notes one time and prints it at once, so that a slow run shows progress.
    auto note = [&](const char* what, double ms) {
        auto it = std::find_if(results.begin(), results.end(), [&](const auto& r) { return r.first == what; });
        if (it == results.end())
            it = results.insert(results.end(), {what, {}});
        it->second.push_back(ms);
        std::printf("  %-42s %9.1f ms\n", what, ms);
        std::fflush(stdout);
    };

    for (int r = 0; r < repeats; ++r) {
        numelio::settings::Configuracao().CasasD = 50;
        entry->setFocus();
        QTest::keyClick(entry, 'c');  // C: everything emptied
        QGuiApplication::clipboard()->setText(million);
        note("paste 1 000 000 digits", timed(key(Qt::Key_V, Qt::ControlModifier), false));
        QTest::keyClick(entry, '*');
        QTest::keyClick(entry, '2');
        note("x 2 = (key to both screens painted)", timed(typed('='), true));
        {
            auto* entryBox = static_cast<numelio::widgets::BigTextEdit*>(entry);
            auto* historyBox = static_cast<numelio::widgets::BigTextEdit*>(history);
            const numelio::platform::CompactText result = entryBox->compactText();
            const numelio::platform::CompactLines entryLines = historyBox->compactLines().mid(0, 7);
            note("  screens' share of x 2 =", timed([&] {
                     entryBox->setText(result);
                     entryBox->setCursorPosition(entryBox->length());
                     historyBox->insertLinesAtTop(entryLines);
                 }, true));
        }
        note("digit typed on the 1.3M-char result", timed(typed('5'), false));
        note("Left on the result", timed(key(Qt::Key_Left), false));
        note("Home on the result", timed(key(Qt::Key_Home), false));
        note("PageUp on the result", timed(key(Qt::Key_PageUp), false));
        note("Ctrl+Home on the result", timed(key(Qt::Key_Home, Qt::ControlModifier), false));
        note("Ctrl+End on the result", timed(key(Qt::Key_End, Qt::ControlModifier), false));

        numelio::settings::Configuracao().CasasD = 65535;
        QTest::keyClick(entry, 'c');
        QTest::keyClick(entry, '2');
        note("root of 2, 65535 places", timed(typed('r'), true));
        QTest::keyClick(entry, 'c');
        QTest::keyClick(entry, '1');
        QTest::keyClick(entry, '/');
        QTest::keyClick(entry, '7');
        note("1 / 7 =, 65535 places", timed(typed('='), true));
    }
    std::printf("\nmedians of %d runs\n", repeats);
    for (auto& [what, ms] : results) {
        std::sort(ms.begin(), ms.end());
        std::printf("%-42s median %8.1f ms   min %8.1f   max %8.1f\n", what, ms[ms.size() / 2], ms.front(),
                    ms.back());
    }
    return 0;
}
