#include "calculator/batch_mode.hpp"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>

#include "calculator/batch_files.hpp"
#include "calculator/batch_system.hpp"
#include "calculator/history_core.hpp"
#include "calculator/number_format.hpp"
#include "engine/operations.hpp"

namespace numelio::calculator {

namespace {

constexpr std::string_view Crlf = "\r\n";

// Beside "Memory.txt" while its new content is committed and "input.txt" not
// yet emptied: the fingerprints of that input and of that new history. A run
// that finds both unchanged knows its entry is already in the history.
constexpr std::string_view MemoryMarkName = ".numelio-memory-done";

// Largest "Memory.txt" read.
constexpr std::size_t MemoryLimit = std::size_t(1) << 30;

// Test builds stop the process at a commit point named by
// NUMELIO_TEST_KILL_AT, as a crash or power cut there would.
void commitPoint([[maybe_unused]] const char* point) {
#ifdef NUMELIO_TEST_HOOKS
    const char* target = std::getenv("NUMELIO_TEST_KILL_AT");
    if (target != nullptr && std::strcmp(target, point) == 0) batch_system::stopProcessAbruptly();
#endif
}

std::string_view withoutBom(std::string_view bytes) {
    if (bytes.starts_with(Utf8Bom)) bytes.remove_prefix(Utf8Bom.size());
    return bytes;
}

// The next line of `rest` (without its end: CR LF, CR or LF); `rest` moves past
// it. The end is found with memchr: an LF first, then a CR only within the line
// it closes, so the whole text is scanned once.
std::string_view nextLine(std::string_view& rest) {
    if (rest.empty()) return {};
    const char* start = rest.data();
    const void* lf = std::memchr(start, '\n', rest.size());
    const std::size_t untilLf = lf == nullptr ? rest.size() : std::size_t(static_cast<const char*>(lf) - start);
    const void* cr = std::memchr(start, '\r', untilLf);
    const std::size_t end = cr == nullptr ? untilLf : std::size_t(static_cast<const char*>(cr) - start);
    const std::string_view line = rest.substr(0, end);
    if (end == rest.size()) {
        rest = {};
    } else {
        rest.remove_prefix(end + (rest[end] == '\r' && end + 1 < rest.size() && rest[end + 1] == '\n' ? 2 : 1));
    }
    return line;
}

// Appends the lines of `bytes`, each with CR LF.
void appendLines(std::string& out, std::string_view bytes) {
    while (!bytes.empty()) {
        out.append(nextLine(bytes));
        out.append(Crlf);
    }
}

NumberFormat formatOf(const settings::ConfigIniValues& c) {
    NumberFormat f;
    f.simboloD = c.SimboloD;
    f.simboloA = c.SimboloA;
    f.agrupamento = c.Agrupamento;
    f.zero = c.Zero;
    f.ocultarD = c.OcultarD;
    f.casasD = c.CasasD;
    return f;
}

// FormatExibicao of a sign and a magnitude, as one line.
void displayLine(std::string& out, bool negative, std::string_view value, const NumberFormat& format) {
    if (negative) out.push_back('-');
    formatExibicao(value, format, out);
    out.append(Crlf);
}

using BinaryOperation = engine::OpResult (*)(std::string_view, std::string_view, std::string_view,
                                             std::string_view, unsigned);

BinaryOperation operationOfCode(char code) {
    switch (code) {
    case '+': return engine::OpSomar;
    case '-': return engine::OpSubtrair;
    case '*': return engine::OpMultiplicar;
    case '/': return engine::OpDividir;
    case '\\': return engine::OpDiv;
    case '|': return engine::OpResto;
    default: return nullptr;
    }
}

std::string_view sign(bool negative) { return negative ? "-" : ""; }

// FNV-1a over the bytes and their length: a fingerprint, not a protection.
std::uint64_t printed(std::string_view bytes) {
    std::uint64_t h = 14695981039346656037ull ^ bytes.size();
    for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
    return h;
}

std::string mark(std::string_view entry, std::string_view memory) {
    return std::to_string(printed(entry)) + " " + std::to_string(printed(memory)) + "\r\n";
}

}  // namespace

BatchCalculation computeBatchInput(std::string_view entry, const settings::ConfigIniValues& config,
                                            const localisation::MainWindowTable& texts, const std::tm& now,
                                            bool withInput) {
    std::string_view rest = withoutBom(entry);
    const std::string_view lineA = nextLine(rest);
    const std::string_view operatorLine = nextLine(rest);
    const std::string_view lineB = nextLine(rest);
    const std::string_view percentLine = nextLine(rest);

    const NumberFormat format = formatOf(config);
    const char code = operatorLine.empty() ? '\0' : operatorLine[0];
    const BinaryOperation operation = operationOfCode(code);
    const bool root = code == 'R' || code == 'r';

    BatchCalculation calculation;
    if (operation == nullptr && !root) {
        calculation.error = true;
        calculation.output.append(engine::ErrorText).append(Crlf);
        if (withInput) calculation.entry = calculation.output;
        return calculation;
    }

    std::string a, b;
    const bool negativeA = formatNumero(lineA, format, a);
    const unsigned places = config.CasasD;
    engine::OpResult result;
    bool negativeB = false;
    if (root) {
        result = engine::OpRaizQuadrada(sign(negativeA), a, places);
    } else {
        negativeB = formatNumero(lineB, format, b);
        if (!percentLine.empty() && percentLine[0] == '%') {
            // The keypad's percent rule: A + B % adds B per cent of A's
            // magnitude; A × B % multiplies by B / 100. Signs stay as typed.
            b = engine::OpDividir("", b, "", "100,0", places).value;
            if (code == '+' || code == '-') b = engine::OpMultiplicar("", a, "", b, places).value;
        }
        result = operation(sign(negativeA), a, sign(negativeB), b, places);
    }
    calculation.output.reserve(formatExibicaoCapacity(result.value, format) + 2);
    formatExibicao(result.value, format, calculation.output);
    calculation.output.append(Crlf);
    result = {};
    if (!withInput) return calculation;

    // The entry as the history writes it, without its number and separator.
    std::string& e = calculation.entry;
    if (config.ForData != 0) {
        appendUtf8As1252(e, texts.TxtData);
        appendHistoryDate(e, now);
        e.append(Crlf);
    }
    if (root) {
        e.append(RootLine).append(Crlf);
        displayLine(e, negativeA, a, format);
    } else {
        displayLine(e, negativeA, a, format);
        switch (code) {
        case '*': e.append(TimesLine); break;
        case '/': e.append(DivideLine); break;
        case '|': appendUtf8As1252(e, texts.SpButton_OpResto); break;
        default: e.push_back(code);
        }
        e.append(Crlf);
        displayLine(e, negativeB, b, format);
    }
    e.append(EqualsLine).append(Crlf);
    e.append(calculation.output);
    return calculation;
}

std::string NewMemory(std::string_view previous, std::string_view entry, const settings::ConfigIniValues& config,
                        const localisation::MainWindowTable& texts) {
    std::string_view history = withoutBom(previous);
    std::int32_t count = 0;
    if (!history.empty()) {
        count = parseHistoryCount(nextLine(history));
        if (count >= config.LimparCalcAnt) {
            count = 0;
            history = {};
        }
    }
    count = nextHistoryNumber(count);
    const std::string number = std::to_string(count);

    std::string newValue;
    newValue.reserve(history.size() + entry.size() + 2 * SeparatorLine.size() + 64);
    newValue.append(number).append(Crlf);
    auto appendEntry = [&] {
        if (config.ForNumero != 0) {
            appendUtf8As1252(newValue, texts.TxtNumero);
            newValue.append(number).append(Crlf);
        }
        newValue.append(entry);
    };
    auto appendSeparator = [&] {
        if (config.ForSeparador != 0) newValue.append(SeparatorLine).append(Crlf);
    };
    if (config.IncCalcAnt == 1) {
        appendLines(newValue, history);
        appendSeparator();
        appendEntry();
    } else {
        appendEntry();
        appendSeparator();
        appendLines(newValue, history);
    }
    return newValue;
}

BatchModeResult Modo_Silencioso(const settings::ConfigIniValues& config,
                                        const localisation::MainWindowTable& texts,
                                        std::chrono::milliseconds lockWait) {
    BatchModeResult r;
    if (config.ArquivoUsar == 0) return r;
    try {
        BatchFolder folder;
        if (!folder.open(config.ArquivoCaminho, r.error)) {
            r.ran = true;
            return r;
        }
        // Without a calculation waiting there is nothing to write, and no
        // lock is taken; with one, the lock is taken and "input.txt" read
        // under it (another run may have done the calculation meanwhile).
        if (!folder.holdsBytes(folder.resolve(InputFileName))) return r;
        switch (folder.lock(lockWait, r.error)) {
        case platform::FolderLock::Result::Locked: break;
        case platform::FolderLock::Result::TimedOut:
            r.lockTimedOut = true;
            r.ran = true;
            return r;
        case platform::FolderLock::Result::Failed: r.ran = true; return r;
        }
        const std::string inputName = folder.resolve(InputFileName);
        ByteBuffer inputBytes;
        switch (folder.read(inputName, InputLimit, inputBytes, r.error)) {
        case BatchFolder::Read::Absent: return r;
        case BatchFolder::Read::Failed: r.ran = true; return r;
        case BatchFolder::Read::Read: break;
        }
        const std::string_view entry = inputBytes.view();
        if (withoutBom(entry).empty()) return r;
        r.ran = true;

        const bool withLast = config.ArquivoMemoriaRecente != 0;
        const bool withMemory = config.ArquivoCalcAnt != 0;
        const std::string outputName = folder.resolve(OutputFileName);
        const std::string lastName = folder.resolve(LastFileName);
        const std::string memoryName = folder.resolve(MemoryFileName);
        const std::string markName(MemoryMarkName);

        // Nothing is written unless every file to be written may be.
        if (!folder.checkRegularOrAbsent(outputName, r.error)) return r;
        if (withLast && !folder.checkRegularOrAbsent(lastName, r.error)) return r;
        if (withMemory && !folder.checkRegularOrAbsent(markName, r.error)) return r;

        const std::tm moment = batch_system::localTime(std::time(nullptr));
        const BatchCalculation calculation =
            computeBatchInput(entry, config, texts, moment, withLast || withMemory);

        std::string newMemory, newMark;
        bool memoryDone = false;
        if (withMemory) {
            ByteBuffer previous;
            if (folder.read(memoryName, MemoryLimit, previous, r.error) == BatchFolder::Read::Failed) return r;
            ByteBuffer oldMark;
            std::string ignored;
            // A run stopped after committing "Memory.txt" left the marker: the
            // entry of this same input is already in, so it is not added twice.
            memoryDone = folder.read(markName, 4096, oldMark, ignored) == BatchFolder::Read::Read &&
                           oldMark.view() == mark(entry, previous.view());
            if (!memoryDone) {
                newMemory = NewMemory(previous.view(), calculation.entry, config, texts);
                newMark = mark(entry, newMemory);
            }
        }

        if (!folder.replace(outputName, calculation.output, r.error)) return r;
        commitPoint("output");
        if (withLast) {
            if (!folder.replace(lastName, calculation.entry, r.error)) return r;
            commitPoint("last");
        }
        if (withMemory && !memoryDone) {
            // A folder that takes no new file gets no marker; the history is
            // still written (in place).
            std::string withoutMark;
            folder.replace(markName, newMark, withoutMark, false);
            if (!folder.replace(memoryName, newMemory, r.error)) return r;
            commitPoint("memory");
        }
        // Only now that every file is out may the calculation be dropped.
        if (!folder.empty(inputName, r.error)) return r;
        commitPoint("input");
        if (withMemory) folder.remove(markName);
    } catch (const std::bad_alloc&) {
        r.ran = true;
        r.error = "not enough memory for this calculation; input.txt keeps it";
    } catch (const std::exception& e) {
        r.ran = true;
        r.error = std::string(e.what()) + "; input.txt keeps the calculation";
    }
    return r;
}

}  // namespace numelio::calculator
