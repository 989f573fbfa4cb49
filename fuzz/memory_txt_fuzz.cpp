// MEMORY.TXT's bytes as the load reads them (its lines as bytes, then ReadMemory), and
// the load's decision: any file gives a count and lines, the file written for
// them reads back the same, and the merge of the calculations made before the
// load keeps every line.
#include <QByteArray>
#include <QStringList>
#include <limits>

#include "calculator/history_file.hpp"
#include "fuzz/fuzz_input.hpp"
#include "platform/compact_text.hpp"
#include "platform/text_files.hpp"

using namespace numelio;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput in(data, size);
    const qint32 limit = qint32(in.u16());
    const std::string_view bytes = in.rest();
    // The load keeps the file's bytes (splitCompactLines); they read as the
    // UTF-16 reader reads them.
    const QByteArrayView file(bytes.data(), qsizetype(bytes.size()));
    const platform::CompactLines lines = platform::splitCompactLines(file);
    bool ok = false;
    NUMELIO_FUZZ_CHECK(platform::toStringList(lines) == platform::decodeLines(file, &ok));
    NUMELIO_FUZZ_CHECK(ok);

    const calculator::MemoryContent content = calculator::ReadMemory(lines);
    NUMELIO_FUZZ_CHECK(content.lines.size() == qMax<qsizetype>(0, lines.size() - 1));

    // Written and read again: the same history (the count normalised).
    QByteArray written;
    NUMELIO_FUZZ_CHECK(platform::encodeLines(platform::toStringList(calculator::MemoryLines(content)), written).ok());
    NUMELIO_FUZZ_CHECK(calculator::ReadMemory(platform::splitCompactLines(written)) == content);

    // The load with one calculation made before it: stored lines, then the new
    // entry, numbered after the stored count.
    calculator::HistoryJournal before;
    settings::TConfiguracao config;
    calculator::HistoryEntry entry;
    entry.number = 1;
    entry.operandA = QStringLiteral("2,0");
    entry.operation = QStringLiteral("+");
    entry.operandB = QStringLiteral("3,0");
    entry.result = QStringLiteral("5,0");
    const localisation::MainTexts& texts = localisation::EnglishTexts();
    const platform::CompactLines newEntries = calculator::EntryLines(entry, config, texts, texts.SpButton_OpResto);
    before.record(newEntries, entry, config, texts);
    const calculator::MemoryContent loaded = calculator::DecideMemoryLoad(
        !lines.isEmpty(), lines, qMax<qint32>(1, limit), before, [] { return false; }, nullptr);
    NUMELIO_FUZZ_CHECK(loaded.lines.size() == content.lines.size() + newEntries.size());
    NUMELIO_FUZZ_CHECK(loaded.count == (content.count == std::numeric_limits<qint32>::max() ? content.count
                                                                                             : content.count + 1));
    NUMELIO_FUZZ_CHECK(loaded.lines.mid(newEntries.size()) == content.lines);

    // The same file written by another process while a window with that one
    // calculation was open: the save keeps the file's history whole and adds
    // the window's entry; a window that cleared what it showed (this history)
    // keeps only its entry.
    calculator::HistoryJournal open;
    open.finish(false);
    open.record(newEntries, entry, config, texts);
    const calculator::MemoryContent merged = calculator::MergeForSave(content, {1, newEntries}, open);
    NUMELIO_FUZZ_CHECK(merged.lines.mid(newEntries.size()) == content.lines);
    NUMELIO_FUZZ_CHECK(merged.count == loaded.count);
    calculator::HistoryJournal cleared;
    cleared.finish(false, calculator::FingerprintOf(content));
    cleared.clear();
    cleared.record(newEntries, entry, config, texts);
    calculator::MemoryContent grown = content;
    grown.lines.append(newEntries);
    const calculator::MemoryContent kept = calculator::MergeForSave(grown, {1, newEntries}, cleared);
    NUMELIO_FUZZ_CHECK(kept.lines.size() == 2 * newEntries.size() || content.lines.isEmpty());
    return 0;
}
