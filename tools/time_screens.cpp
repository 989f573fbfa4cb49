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
// Built on request (cmake --build <build> --target time_screens); run it in a
// release build, on a display or with QT_QPA_PLATFORM=offscreen. Each step
// waits until both screens have been painted, or until the entry has when the
// history does not change. The timer runs with the C library settings that the
// program "numelio" gives the window program (shell/heap_tunables.hpp): it
// starts itself again with them when they are missing.
#include <QAbstractScrollArea>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QEvent>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#ifdef __GLIBC__
#include <unistd.h>
#endif

#include "settings/configuracao.hpp"
#include "shell/big_text_edit.hpp"
#include "shell/heap_tunables.hpp"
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

}  // namespace

int main(int argc, char** argv) {
#ifdef __GLIBC__
    const char* tunables = std::getenv(numelio::shell::TunablesVariable);
    const std::string wanted = numelio::shell::tunablesForWindowProgram(tunables);
    if (tunables == nullptr || wanted != tunables) {
        ::setenv(numelio::shell::TunablesVariable, wanted.c_str(), 1);
        ::execv("/proc/self/exe", argv);
        std::perror("time_screens: cannot start again with the window program's settings");
    }
#endif
    QApplication app(argc, argv);
    const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;

    numelio::shell::TForm1 form;
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        return 1;
    auto* entry = form.findChild<QAbstractScrollArea*>(QStringLiteral("Memo_Valor"));
    auto* history = form.findChild<QAbstractScrollArea*>(QStringLiteral("Memo_CalculoAnterior"));
    if (!entry || !history)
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
            auto* entryBox = static_cast<numelio::shell::BigTextEdit*>(entry);
            auto* historyBox = static_cast<numelio::shell::BigTextEdit*>(history);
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
