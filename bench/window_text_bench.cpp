// window_text_bench: the window's work outside the engine on big numbers,
// without a window: reading the entry at an operator key (FormatNumero of
// the entry's display text, in place on its bytes), formatting a result for
// display (FormatExibicao), and the close's save of MEMORY.TXT for a history
// holding one "x itself =" of that size, beside the same save through UTF-16
// lines (how the history was kept before); and "x itself =" through the
// calculator (Calculator with a view that only keeps what it is given) beside
// the engine's own product of the same operands. Each step is timed cold (its
// first run in the process) and warm (the median of the next runs). Run by hand:
//
//   window_text_bench [--digits N] [--save-digits M] [--folder DIR] [--repeats K]
//
// Defaults: N = 10^8 digits for the entry, M = 10^7 for the save.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "calculator/calculator.hpp"
#include "calculator/calculator_view.hpp"
#include "calculator/format.hpp"
#include "calculator/history_file.hpp"
#include "engine/operations.hpp"
#include "platform/compact_text.hpp"
#include "platform/text_files.hpp"
#include "settings/settings_record.hpp"

namespace {

double peakResidentMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// The engine's form of an n-digit number with a short fraction.
std::string engineNumber(qsizetype n, int seed) {
    std::string s(std::size_t(n), '0');
    std::uint64_t x = 0x9E3779B97F4A7C15ull * std::uint64_t(seed + 1);
    for (auto& c : s) {
        x ^= x << 13, x ^= x >> 7, x ^= x << 17;
        c = char('0' + x % 10);
    }
    s[0] = '7';
    s += ",25";
    return s;
}

// Runs `step` once cold and `repeats` times warm; prints both.
void timeStep(const char* what, int repeats, const std::function<void()>& step) {
    QElapsedTimer t;
    t.start();
    step();
    const double cold = double(t.nsecsElapsed()) / 1e6;
    std::vector<double> warm;
    for (int i = 0; i < repeats; ++i) {
        t.restart();
        step();
        warm.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(warm.begin(), warm.end());
    std::printf("%-52s cold %8.1f ms   warm median %8.1f ms   peak RSS %7.0f MiB\n", what, cold,
                warm.empty() ? 0.0 : warm[warm.size() / 2], peakResidentMiB());
    std::fflush(stdout);
}

// The main window as the calculator sees it, keeping texts and lines shared.
class KeepingView : public numelio::calculator::CalculatorView {
public:
    numelio::platform::CompactText entry;
    numelio::platform::CompactLines history;
    numelio::platform::CompactText entryText() const override { return entry; }
    void setEntryText(const numelio::platform::CompactText& text) override { entry = text; }
    void replaceEntrySelection(const QString& text) override { entry.append(numelio::platform::CompactText(text)); }
    void entryBackspace() override {}
    void setErrorText(const QString&) override {}
    void setDigitCounters(qsizetype, qsizetype) override {}
    void setMemoryIndicator(const QString&) override {}
    void setHistoryCounter(const QString&) override {}
    void historyInsertAtTop(const numelio::platform::CompactLines& lines) override { history = lines + history; }
    void historyAppend(const numelio::platform::CompactLines& lines) override { history += lines; }
    void historySetLines(const numelio::platform::CompactLines& lines) override { history = lines; }
    void progressShow() override {}
    void progressSet(int) override {}
    void progressFinish(int) override {}
    QString remainCaption() const override { return QStringLiteral("Remain"); }
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    qsizetype digits = 100'000'000, saveDigits = 10'000'000;
    int repeats = 3;
    QString folder = QDir::tempPath();
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--digits" && i + 1 < argc) digits = qsizetype(std::stoll(argv[++i]));
        else if (a == "--save-digits" && i + 1 < argc) saveDigits = qsizetype(std::stoll(argv[++i]));
        else if (a == "--folder" && i + 1 < argc) folder = QString::fromLocal8Bit(argv[++i]);
        else if (a == "--repeats" && i + 1 < argc) repeats = std::max(0, std::stoi(argv[++i]));
        else {
            std::fprintf(stderr,
                         "usage: window_text_bench [--digits N] [--save-digits M] [--folder DIR] [--repeats K]\n");
            return 2;
        }
    }
    using namespace numelio;
    settings::TConfiguracao config;

    {
        const std::string value = engineNumber(digits, 1);
        calculator::DigitCounters counters;
        platform::CompactText entry;
        std::printf("entry: %lld digits\n", static_cast<long long>(digits));
        timeStep("FormatExibicao of the value (display text)", repeats,
                 [&] { entry = calculator::FormatExibicao(std::string_view(value), config, counters); });
        QString sign;
        platform::CompactText read;
        timeStep("FormatNumero of the entry (operator key)", repeats, [&] {
            read = platform::CompactText();
            read = calculator::FormatNumero(entry, config, sign);
        });
        if (read.view() != value) {
            std::printf("FormatNumero gave a different value\n");
            return 1;
        }
    }

    {
        // "x itself =": the operand typed (pasted) before each key.
        calculator::DigitCounters counters;
        const std::string value = engineNumber(saveDigits, 4);
        const platform::CompactText shown = calculator::FormatExibicao(std::string_view(value), config, counters);
        KeepingView view;
        calculator::Calculator calc(view, config);
        calc.historyJournal().finish(false);
        std::printf("x itself =: %lld digits\n", static_cast<long long>(saveDigits));
        timeStep("engine alone: OpMultiplicar(x, x)", repeats,
                 [&] { (void)engine::OpMultiplicar("", value, "", value, config.CasasD); });
        timeStep("calculator: x * (x pasted) =", repeats, [&] {
            view.entry = shown;
            calc.OrdenarCalculo(QStringLiteral("*"));
            view.entry = shown;
            calc.OrdenarCalculo(QStringLiteral("="));
            calc.clearHistory();
        });
    }

    {
        // One "x itself =" entry: the operand twice (one shared text) and the result.
        calculator::DigitCounters counters;
        const platform::CompactText operand =
            calculator::FormatExibicao(std::string_view(engineNumber(saveDigits, 2)), config, counters);
        const platform::CompactText result =
            calculator::FormatExibicao(std::string_view(engineNumber(2 * saveDigits, 3)), config, counters);
        calculator::MemoryContent history;
        history.count = 1;
        history.lines = {QStringLiteral("Number: 1"), operand, QStringLiteral("\u00D7"), operand,
                          QStringLiteral("="), result, QString(72, u'=')};
        const QString path = QDir(folder).filePath(QStringLiteral("MEMORY.TXT"));
        std::printf("history: one entry of %lld-digit operands\n", static_cast<long long>(saveDigits));
        timeStep("save MEMORY.TXT from the one-byte lines", repeats, [&] {
            if (!calculator::WriteMemoryFile(path, history).ok()) std::printf("save FAILED\n");
        });
        const QByteArray written = [&] {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        // The same history kept as UTF-16 lines, saved through them.
        QStringList utf16 = platform::toStringList(calculator::MemoryLines(history));
        timeStep("save MEMORY.TXT from UTF-16 lines (as before)", repeats, [&] {
            if (!platform::writeLines(path, utf16).ok()) std::printf("save FAILED\n");
        });
        utf16 = QStringList();
        calculator::MemoryContent loaded;
        timeStep("load MEMORY.TXT into one-byte lines", repeats, [&] {
            loaded = calculator::MemoryContent();
            if (!calculator::ReadMemoryFile(path, loaded).ok()) std::printf("load FAILED\n");
        });
        QFile::remove(path);
        if (!(loaded == history) || written.isEmpty()) {
            std::printf("the history read back differs\n");
            return 1;
        }
    }
    return 0;
}
