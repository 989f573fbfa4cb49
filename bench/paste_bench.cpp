// paste_bench: the paste of a huge number into the entry field, the key press
// whole (Ctrl+V to the text in the field), without the main window: the time
// the window's thread spends in it, as wall time and as the process's CPU time
// (steadier on a busy machine). The first paste of the process is timed cold,
// the next ones give the median. Run by hand, on the offscreen platform:
//
//   QT_QPA_PLATFORM=offscreen paste_bench [--digits N] [--repeats K]
//
// Defaults: N = 10^8 digits, K = 5. It runs with the C library settings that
// the program "numelio" gives the window program (app/heap_tunables.hpp),
// starting itself again with them when they are missing.
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QTest>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/heap_tunables.hpp"

#include "widgets/entry_field.hpp"

namespace {

double cpuMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (double(usage.ru_utime.tv_sec) + double(usage.ru_stime.tv_sec)) * 1e3
           + (double(usage.ru_utime.tv_usec) + double(usage.ru_stime.tv_usec)) / 1e3;
}

}  // namespace

int main(int argc, char** argv) {
    numelio::app::restartWithWindowTunables(argv, "paste_bench");
    QApplication app(argc, argv);
    qsizetype digits = 100'000'000;
    int repeats = 5;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--digits") == 0)
            digits = qsizetype(std::strtod(argv[i + 1], nullptr));
        else if (std::strcmp(argv[i], "--repeats") == 0)
            repeats = std::atoi(argv[i + 1]);
    }
    if (digits < 1 || repeats < 1) {
        std::fprintf(stderr, "usage: paste_bench [--digits N] [--repeats K]\n");
        return 2;
    }
    QString number(digits, Qt::Uninitialized);
    for (qsizetype i = 0; i < digits; ++i)
        number[i] = QChar(u'0' + char16_t(1 + (i * 7) % 9));
    QGuiApplication::clipboard()->setText(number);

    numelio::widgets::EntryField entry;
    entry.resize(600, 60);
    entry.show();
    if (!QTest::qWaitForWindowExposed(&entry))
        return 1;
    entry.setFocus();

    std::vector<double> ms, cpu;
    for (int round = 0; round <= repeats; ++round) {
        entry.clear();
        QApplication::processEvents();
        QElapsedTimer t;
        const double cpuBefore = cpuMs();
        t.start();
        QTest::keyClick(&entry, Qt::Key_V, Qt::ControlModifier);
        const double elapsed = double(t.nsecsElapsed()) / 1e6;
        const double cpuElapsed = cpuMs() - cpuBefore;
        if (entry.length() != digits) {
            std::fprintf(stderr, "the field holds %lld characters, not %lld\n", (long long)entry.length(),
                         (long long)digits);
            return 1;
        }
        if (round == 0)
            std::printf("paste of %lld digits: cold %.1f ms, CPU %.1f ms\n", (long long)digits, elapsed, cpuElapsed);
        else
            ms.push_back(elapsed), cpu.push_back(cpuElapsed);
    }
    std::sort(ms.begin(), ms.end());
    std::sort(cpu.begin(), cpu.end());
    std::printf("paste of %lld digits: warm median %.1f ms (min %.1f, max %.1f), CPU median %.1f ms (min %.1f), %d runs\n",
                (long long)digits, ms[ms.size() / 2], ms.front(), ms.back(), cpu[cpu.size() / 2], cpu.front(), repeats);
    return 0;
}
