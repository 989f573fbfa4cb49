#include "calculator/history_file.hpp"

#include <QFileInfo>
#include <limits>
#include <new>

#include "calculator/history_core.hpp"
#include "platform/file_names.hpp"

namespace numelio::calculator {

namespace {

void advance(const ProgressPosition& progress, int position) {
    if (progress) progress(position);
}

}  // namespace

QString MemoryTxtPath(const QDir& workingFolder) {
    return platform::resolveFileName(workingFolder, MemoryTxtName);
}

qint32 ReadCount(const platform::CompactText& line) {
    // A count line is short: anything beyond a sign, ten digits and a byte
    // order mark is no count anyway.
    if (line.size() > 16) return 0;
    if (line.isNarrow()) return parseHistoryCount(line.view());
    const QByteArray bytes = line.wide().toLatin1();
    return parseHistoryCount(std::string_view(bytes.constData(), std::size_t(bytes.size())));
}

MemoryContent ReadMemory(const platform::CompactLines& fileLines) {
    MemoryContent content;
    if (fileLines.isEmpty()) return content;
    content.count = ReadCount(fileLines.first());
    content.lines = fileLines.mid(1);
    return content;
}

platform::CompactLines MemoryLines(const MemoryContent& content) {
    platform::CompactLines lines;
    lines.reserve(content.lines.size() + 1);
    lines.append(platform::CompactText::fromWindows1252(QByteArray::number(content.count)));
    lines.append(content.lines);
    return lines;
}

platform::FileStatus ReadMemoryFile(const QString& path, MemoryContent& content) {
    platform::CompactLines lines;
    const platform::FileStatus status = platform::readCompactLines(path, lines);
    content = status.ok() ? ReadMemory(lines) : MemoryContent{};
    return status;
}

platform::FileStatus WriteMemoryFile(const QString& path, const MemoryContent& content) {
    return platform::writeCompactLines(path, MemoryLines(content));
}

void HistoryBeforeLoad::record(const platform::CompactLines& lines, const HistoryEntry& entry,
                                      const settings::TConfiguracao& config,
                                      const localisation::MainTexts& texts) {
    if (finished_) return;
    EntryBeforeLoad log;
    log.lines = lines;
    log.incCalcAnt = config.IncCalcAnt == 1 ? 1 : 0;
    log.txtNumber = texts.TxtNumero;
    if (config.ForNumero != 0)
        log.numberLine = lines.indexOf(platform::CompactText(texts.TxtNumero + QString::number(entry.number)));
    entries_.append(std::move(log));
}

void HistoryBeforeLoad::clear() {
    if (finished_) return;
    entries_.clear();
    cleared_ = true;
}

void HistoryBeforeLoad::finish(bool failed) {
    finished_ = true;
    failed_ = failed;
    entries_.clear();
}

MemoryContent MergeEntriesBeforeLoad(const MemoryContent& loaded,
                                           const QList<EntryBeforeLoad>& entries) {
    MemoryContent result = loaded;
    History box;
    box.set(loaded.lines, loaded.count);
    for (const EntryBeforeLoad& entry : entries) {
        result.count = nextHistoryNumber(result.count);
        platform::CompactLines lines = entry.lines;
        if (entry.numberLine >= 0 && entry.numberLine < lines.size())
            lines[entry.numberLine] = platform::CompactText(entry.txtNumber + QString::number(result.count));
        box.add(lines, entry.incCalcAnt);
    }
    result.lines = box.lines();
    return result;
}

MemoryContent DecideMemoryLoad(bool exists, const platform::CompactLines& fileLines, qint32 limparCalcAnt,
                                    const HistoryBeforeLoad& before, const LimitQuestion& ask,
                                    const ProgressPosition& progress) {
    advance(progress, 20);
    MemoryContent loaded;
    if (before.clearedBeforeLoad()) {
        // Cleared before the load: the stored history would have been cleared too.
    } else if (exists) {
        advance(progress, 50);
        if (!fileLines.isEmpty()) {
            advance(progress, 80);
            loaded = ReadMemory(fileLines);
            if (loaded.count >= limparCalcAnt) {
                advance(progress, 90);
                if (ask && ask()) loaded = MemoryContent{};
            }
        } else {
            advance(progress, 60);
        }
    } else {
        advance(progress, 80);
    }
    return MergeEntriesBeforeLoad(loaded, before.entries());
}

MemoryLoad MemoriaDeCalcCarregar(const QString& path, qint32 limparCalcAnt, HistoryBeforeLoad& before,
                                   const LimitQuestion& ask, const ProgressPosition& progress) {
    MemoryLoad load;
    try {
        const bool exists = !before.clearedBeforeLoad() && QFileInfo::exists(path);
        platform::CompactLines lines;
        if (exists) {
            load.status = platform::readCompactLines(path, lines);
            if (!load.status.ok()) {
                before.finish(true);
                return load;
            }
        }
        load.history = DecideMemoryLoad(exists, lines, limparCalcAnt, before, ask, progress);
    } catch (const std::bad_alloc&) {
        // Read, but not joined to this run's entries: as failed as a file that
        // could not be read, so the close does not write over it.
        load = MemoryLoad{};
        load.status = platform::FileStatus::failure(
            QStringLiteral("\"%1\": there is not enough memory to load this history; the file was left as it is")
                .arg(path));
        before.finish(true);
        return load;
    }
    before.finish(false);
    return load;
}

bool ShouldSaveMemory(const settings::TConfiguracao& config, bool executouModoSilencioso,
                       const HistoryBeforeLoad& before) {
    return config.SalvarCalcAnterior == 0 && !executouModoSilencioso && !before.loadFailed();
}

MemoryUnload MemoriaDeCalcDescarregar(const QString& path, const settings::TConfiguracao& config,
                                         bool executouModoSilencioso, HistoryBeforeLoad& before,
                                         const MemoryContent& box, const ProgressPosition& progress) {
    MemoryUnload unload;
    if (!ShouldSaveMemory(config, executouModoSilencioso, before)) return unload;
    unload.history = box;
    if (before.pending()) {
        // Closing before the load: keep the stored history under the new entries.
        const MemoryLoad load = MemoriaDeCalcCarregar(
            path, config.LimparCalcAnt, before, [] { return false; }, nullptr);
        if (!load.status.ok()) {
            unload.status = load.status;
            return unload;
        }
        unload.history = load.history;
    }
    advance(progress, 20);
    unload.status = WriteMemoryFile(path, unload.history);
    unload.saved = unload.status.ok();
    return unload;
}

}  // namespace numelio::calculator
