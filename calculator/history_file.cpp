#include "calculator/history_file.hpp"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <limits>
#include <memory>
#include <new>

#include "calculator/history_core.hpp"
#include "platform/file_names.hpp"
#include "platform/folder_lock.hpp"

namespace numelio::calculator {

namespace {

void advance(const ProgressPosition& progress, int position) {
    if (progress) progress(position);
}

// Takes the lock of the folder that holds `path` into `lock`.
platform::FolderLock::Result lockFolderOf(const QString& path, std::chrono::milliseconds wait,
                                          platform::FolderLock& lock, std::string& why) {
    return lock.lock(QFileInfo(path).absoluteDir().filesystemAbsolutePath(), wait, why);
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

MemoryContent ReadMemory(platform::CompactLines fileLines) {
    MemoryContent content;
    if (fileLines.isEmpty()) return content;
    content.count = ReadCount(fileLines.constFirst());
    // The only holder drops its first line in place; a shared list is copied
    // first, through a checked allocation.
    if (!fileLines.isDetached()) fileLines = platform::copyLines(fileLines, 1, fileLines.size());
    else fileLines.removeFirst();
    content.lines = std::move(fileLines);
    return content;
}

platform::CompactLines MemoryLines(const MemoryContent& content) {
    platform::CompactLines lines;
    platform::reserveLines(lines, content.lines.size() + 1);
    lines.append(platform::CompactText::fromWindows1252(QByteArray::number(content.count)));
    lines.append(content.lines);
    return lines;
}

platform::FileStatus ReadMemoryFile(const QString& path, MemoryContent& content) {
    platform::CompactLines lines;
    const platform::FileStatus status = platform::readCompactLines(path, lines);
    content = status.ok() ? ReadMemory(std::move(lines)) : MemoryContent{};
    return status;
}

namespace {
bool writeLinesTo(platform::PieceWriter& out, const platform::CompactLines& lines, qsizetype from, qsizetype to);
}

platform::FileStatus WriteMemoryFile(const QString& path, const MemoryContent& content) {
    // The count line, then the lines as they are: no list of the file's lines
    // is built.
    const platform::FileStatus checked = platform::checkCompactLines(content.lines);
    if (!checked.ok())
        return platform::FileStatus::failure(QStringLiteral("\"%1\": %2").arg(path, checked.error));
    return platform::replaceFileWith(path, [&](QIODevice& device) {
        platform::PieceWriter out(device, platform::FilePieceSize);
        return out.writeBytes(QByteArray::number(content.count)) && out.endLine() &&
               writeLinesTo(out, content.lines, 0, content.lines.size()) && out.finish();
    });
}

std::size_t HashLines(const platform::CompactLines& lines, qsizetype from, qsizetype to) {
    // Each line hashed with the previous lines' hash as its seed: the order
    // and the places where lines end count.
    std::size_t hash = 0x6e756d656c696f;
    for (qsizetype i = from; i < to; ++i) {
        const platform::CompactText& line = lines[i];
        hash = line.isNarrow() ? qHash(QByteArrayView(line.bytes()), hash) : qHash(line.wide(), hash);
        hash = qHash(line.size(), hash);
    }
    return hash;
}

MemoryFingerprint FingerprintOf(const MemoryContent& content) {
    return MemoryFingerprint{content.count, content.lines.size(), HashLines(content.lines, 0, content.lines.size())};
}

void HistoryJournal::record(const platform::CompactLines& lines, const HistoryEntry& entry,
                                      const settings::TConfiguracao& config,
                                      const localisation::MainTexts& texts) {
    JournalEntry log;
    log.lines = lines;
    log.incCalcAnt = config.IncCalcAnt == 1 ? 1 : 0;
    log.txtNumber = texts.TxtNumero;
    if (config.ForNumero != 0)
        log.numberLine = lines.indexOf(platform::CompactText(texts.TxtNumero + QString::number(entry.number)));
    entries_.append(std::move(log));
}

void HistoryJournal::clear() {
    entries_.clear();
    cleared_ = true;
}

void HistoryJournal::finish(bool failed, const MemoryFingerprint& stored, bool clearedByQuestion) {
    finished_ = true;
    failed_ = failed;
    // A failed load keeps the entries: the close adds them to the file.
    if (failed) return;
    baseline_ = stored;
    cleared_ = cleared_ || clearedByQuestion;
}

void HistoryJournal::saved(const MemoryFingerprint& written) {
    finished_ = true;
    baseline_ = written;
    cleared_ = false;
    entries_.clear();
}

MemoryContent MergeEntries(const MemoryContent& loaded, const QList<JournalEntry>& entries) {
    // Numbered in the order made; those placed at the top stand there newest
    // first, those placed at the end follow the history oldest first, exactly
    // as History::add placed them one by one.
    if (entries.isEmpty()) return loaded;
    MemoryContent result;
    result.count = loaded.count;
    QList<platform::CompactLines> numbered;
    numbered.reserve(entries.size());
    if (numbered.capacity() < entries.size()) throw std::bad_alloc();
    qsizetype total = loaded.lines.size();
    for (const JournalEntry& entry : entries) {
        result.count = nextHistoryNumber(result.count);
        platform::CompactLines lines = entry.lines;
        if (entry.numberLine >= 0 && entry.numberLine < lines.size())
            lines[entry.numberLine] = platform::CompactText(entry.txtNumber + QString::number(result.count));
        total += lines.size();
        numbered.append(std::move(lines));
    }
    platform::reserveLines(result.lines, total);
    for (qsizetype i = entries.size() - 1; i >= 0; --i)
        if (entries[i].incCalcAnt != 1) result.lines.append(numbered[i]);
    result.lines.append(loaded.lines);
    for (qsizetype i = 0; i < entries.size(); ++i)
        if (entries[i].incCalcAnt == 1) result.lines.append(numbered[i]);
    return result;
}

namespace {

// The file's history less the history `shown` (found whole at its start or
// its end); the whole history when it is in neither place.
platform::CompactLines withoutShown(const platform::CompactLines& lines, const MemoryFingerprint& shown) {
    const qsizetype n = shown.lines;
    if (n > lines.size()) return lines;
    if (HashLines(lines, 0, n) == shown.hash) return platform::copyLines(lines, n, lines.size());
    if (HashLines(lines, lines.size() - n, lines.size()) == shown.hash)
        return platform::copyLines(lines, 0, lines.size() - n);
    return lines;
}

}  // namespace

MemoryContent MergeForSave(const std::optional<MemoryContent>& file, const MemoryContent& box,
                           const HistoryJournal& journal) {
    if (journal.pending())
        return MergeEntries(journal.cleared() || !file ? MemoryContent{} : *file, journal.entries());
    // No Numelio process removes the file: one that is gone was removed from
    // outside, and the window's history is all there is to keep.
    if (!file) return box;
    const MemoryFingerprint& baseline = *journal.baseline();
    if (FingerprintOf(*file) == baseline) return box;
    if (!journal.cleared()) return MergeEntries(*file, journal.entries());
    MemoryContent others{file->count, withoutShown(file->lines, baseline)};
    // Nothing left of the file: the window's own numbering, from 1, stands.
    if (others.lines.isEmpty()) others.count = 0;
    return MergeEntries(others, journal.entries());
}

MemoryContent DecideMemoryLoad(bool exists, platform::CompactLines fileLines, qint32 limparCalcAnt,
                                    const HistoryJournal& before, const LimitQuestion& ask,
                                    const ProgressPosition& progress, bool* clearedByQuestion) {
    if (clearedByQuestion != nullptr) *clearedByQuestion = false;
    advance(progress, 20);
    MemoryContent loaded;
    if (before.clearedBeforeLoad()) {
        // Cleared before the load: the stored history would have been cleared too.
    } else if (exists) {
        advance(progress, 50);
        if (!fileLines.isEmpty()) {
            advance(progress, 80);
            loaded = ReadMemory(std::move(fileLines));
            if (loaded.count >= limparCalcAnt) {
                advance(progress, 90);
                if (ask && ask()) {
                    loaded = MemoryContent{};
                    if (clearedByQuestion != nullptr) *clearedByQuestion = true;
                }
            }
        } else {
            advance(progress, 60);
        }
    } else {
        advance(progress, 80);
    }
    return MergeEntries(loaded, before.entries());
}

namespace {

// The fingerprint of the history in a file's lines (FingerprintOf of
// ReadMemory(fileLines), without copying the lines).
MemoryFingerprint fingerprintOfFile(const platform::CompactLines& fileLines) {
    if (fileLines.isEmpty()) return FingerprintOf(MemoryContent{});
    return MemoryFingerprint{ReadCount(fileLines.first()), fileLines.size() - 1,
                             HashLines(fileLines, 1, fileLines.size())};
}

}  // namespace

MemoryLoad MemoriaDeCalcCarregar(const QString& path, qint32 limparCalcAnt, HistoryJournal& before,
                                   const LimitQuestion& ask, const ProgressPosition& progress) {
    MemoryLoad load;
    try {
        // Read even when the history was cleared before the load: the save
        // then needs to know what the clear deleted.
        const bool exists = QFileInfo::exists(path);
        platform::CompactLines lines;
        if (exists) {
            load.status = platform::readCompactLines(path, lines);
            if (!load.status.ok()) {
                before.finish(true);
                return load;
            }
        }
        bool clearedByQuestion = false;
        const MemoryFingerprint stored = fingerprintOfFile(lines);
        // The lines move on: the history becomes them without a copy.
        load.history = DecideMemoryLoad(exists && !before.clearedBeforeLoad(), std::move(lines), limparCalcAnt,
                                        before, ask, progress, &clearedByQuestion);
        before.finish(false, stored, clearedByQuestion);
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
    return load;
}

MemoryRefresh RefreshMemory(const QString& givenPath, const MemoryContent& box, const HistoryJournal& journal,
                            qint64 limit) {
    MemoryRefresh refresh;
    if (journal.pending() || journal.loadFailed() || journal.cleared() || !journal.baseline()) return refresh;
    const QString path = MemoryTxtPath(QFileInfo(givenPath).absoluteDir());
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > limit) return refresh;
    // Under the lock, so that a writer's file is read whole.
    platform::FolderLock lock;
    std::string why;
    const platform::FolderLock::Result locked = lockFolderOf(path, std::chrono::milliseconds(0), lock, why);
    if (locked != platform::FolderLock::Result::Locked) {
        refresh.busy = locked == platform::FolderLock::Result::TimedOut;
        return refresh;
    }
    try {
        platform::CompactLines lines;
        if (!platform::readCompactLines(path, lines).ok()) return refresh;
        lock.unlock();
        const MemoryContent file = ReadMemory(std::move(lines));
        refresh.file = FingerprintOf(file);
        if (refresh.file == *journal.baseline()) return refresh;
        refresh.history = MergeForSave(file, box, journal);
        refresh.changed = true;
    } catch (const std::bad_alloc&) {
        refresh = MemoryRefresh{};
    }
    return refresh;
}

bool ShouldSaveMemory(const settings::TConfiguracao& config, bool executouModoSilencioso,
                       const HistoryJournal& before) {
    return config.SalvarCalcAnterior == 0 && !executouModoSilencioso &&
           (!before.loadFailed() || !before.entries().isEmpty());
}

namespace {

// A file of MEMORY.TXT's layout open for reading, taken a piece at a time.
class OldMemoryFile {
public:
    explicit OldMemoryFile(const QString& path) : file_(path) {}
    bool open() { return file_.open(QIODevice::ReadOnly); }
    QString errorString() const { return file_.errorString(); }

    // Reads the count line up to its end (CR LF, CR or LF): its count (see
    // ReadCount), the file then standing at its second line.
    std::optional<qint32> takeCountLine() {
        QByteArray head;  // at most what ReadCount looks at, and one more
        char c = 0;
        bool end = false;
        while (!end && file_.getChar(&c)) {
            if (c == '\r') {
                char next = 0;
                if (file_.peek(&next, 1) == 1 && next == '\n') file_.getChar(&next);
                end = true;
            } else if (c == '\n') {
                end = true;
            } else if (head.size() <= 16) {
                head.append(c);
            }
        }
        if (file_.error() != QFileDevice::NoError) return std::nullopt;
        return ReadCount(platform::CompactText::fromWindows1252(std::move(head)));
    }

    // Copies the rest to `out` in pieces; false on a read or write failure
    // (`readFailed` tells which). Ends what it copied with CR LF when the
    // file's last line had no line end.
    bool copyRestTo(platform::PieceWriter& out, bool& readFailed) {
        const std::unique_ptr<char[]> piece(new char[std::size_t(platform::FilePieceSize)]);
        char last = '\n';
        for (;;) {
            const qint64 n = file_.read(piece.get(), platform::FilePieceSize);
            if (n < 0) {
                readFailed = true;
                return false;
            }
            if (n == 0) break;
            if (!out.writeBytes(QByteArrayView(piece.get(), qsizetype(n)))) return false;
            last = piece[std::size_t(n - 1)];
        }
        file_.close();
        return last == '\r' || last == '\n' || out.endLine();
    }

private:
    QFile file_;
};

bool writeLinesTo(platform::PieceWriter& out, const platform::CompactLines& lines, qsizetype from, qsizetype to) {
    for (qsizetype i = from; i < to; ++i) {
        const platform::CompactText& line = lines[i];
        if (!(line.isNarrow() ? out.writeBytes(line.bytes()) : out.writeText(line.wide())) || !out.endLine())
            return false;
    }
    return true;
}

}  // namespace

platform::FileStatus AppendToMemoryFile(const QString& path, const QList<JournalEntry>& entries, qint32* count) {
    const auto describe = [&](const QString& cause) {
        return platform::FileStatus::failure(QStringLiteral("\"%1\": %2").arg(QDir::toNativeSeparators(path), cause));
    };
    try {
        const bool exists = QFileInfo::exists(path);
        OldMemoryFile old(path);
        qint32 oldCount = 0;
        if (exists) {
            if (!old.open()) return describe(old.errorString());
            const std::optional<qint32> read = old.takeCountLine();
            if (!read) return describe(old.errorString());
            oldCount = *read;
        }
        // The entries as MergeEntries numbers and places them on an empty
        // history: those at the top come first, then those at the end.
        const MemoryContent added = MergeEntries(MemoryContent{oldCount, {}}, entries);
        const platform::FileStatus checked = platform::checkCompactLines(added.lines);
        if (!checked.ok()) return describe(checked.error);
        qsizetype top = 0;
        for (const JournalEntry& entry : entries)
            if (entry.incCalcAnt != 1) top += entry.lines.size();
        bool readFailed = false;
        // Never in place: the old file is read while the new one is written.
        const platform::FileStatus written = platform::replaceFileWith(
            path,
            [&](QIODevice& device) {
                platform::PieceWriter out(device, platform::FilePieceSize);
                return out.writeBytes(QByteArray::number(added.count)) && out.endLine() &&
                       writeLinesTo(out, added.lines, 0, top) && (!exists || old.copyRestTo(out, readFailed)) &&
                       writeLinesTo(out, added.lines, top, added.lines.size()) && out.finish();
            },
            false);
        if (readFailed) return describe(old.errorString() + QStringLiteral("; the file was left as it was"));
        if (written.ok() && count != nullptr) *count = added.count;
        return written;
    } catch (const std::bad_alloc&) {
        return describe(QStringLiteral("there is not enough memory to add this session's calculations to the file; "
                                       "the file was left as it was"));
    }
}

MemoryUnload MemoriaDeCalcDescarregar(const QString& givenPath, const settings::TConfiguracao& config,
                                         bool executouModoSilencioso, HistoryJournal& journal,
                                         const MemoryContent& box, const ProgressPosition& progress,
                                         std::chrono::milliseconds lockWait) {
    MemoryUnload unload;
    if (!ShouldSaveMemory(config, executouModoSilencioso, journal)) return unload;
    platform::FolderLock lock;
    std::string why;
    switch (lockFolderOf(givenPath, lockWait, lock, why)) {
    case platform::FolderLock::Result::Locked: break;
    case platform::FolderLock::Result::TimedOut:
        unload.status = platform::FileStatus::failure(
            QStringLiteral("\"%1\": another Numelio process (a batch run or another window) kept the folder busy "
                           "for %2 s; the history was not saved yet, try again")
                .arg(QDir::toNativeSeparators(givenPath))
                .arg(std::chrono::duration_cast<std::chrono::seconds>(lockWait).count()));
        return unload;
    case platform::FolderLock::Result::Failed:
        unload.status = platform::FileStatus::failure(QString::fromLocal8Bit(why.c_str()));
        return unload;
    }
    // The file as it is now, under the lock: others may have written it since
    // the load, or made it under another spelling of its name (a batch run
    // writes "Memory.txt"). Once the history is loaded, anything but a file in
    // its place is left to the write, which refuses it with its own message;
    // before, a file that cannot be read stops the save, as the load would.
    const QString path = MemoryTxtPath(QFileInfo(givenPath).absoluteDir());
    if (journal.loadFailed()) {
        // The history never fitted (or could not be read): this session's
        // entries are added to the file as it is.
        advance(progress, 20);
        unload.status = AppendToMemoryFile(path, journal.entries());
        unload.saved = unload.appended = unload.status.ok();
        if (unload.saved) journal.appended();
        return unload;
    }
    std::optional<MemoryContent> file;
    try {
        const QFileInfo info(path);
        if (journal.pending() ? info.exists() : info.isFile()) {
            platform::CompactLines lines;
            unload.status = platform::readCompactLines(path, lines);
            if (!unload.status.ok()) return unload;
            file = ReadMemory(std::move(lines));
        }
        unload.history = MergeForSave(file, box, journal);
    } catch (const std::bad_alloc&) {
        unload.status = platform::FileStatus::failure(
            QStringLiteral("\"%1\": there is not enough memory to join this history to the file; the file was left "
                           "as it is")
                .arg(QDir::toNativeSeparators(path)));
        return unload;
    }
    advance(progress, 20);
    unload.status = WriteMemoryFile(path, unload.history);
    unload.saved = unload.status.ok();
    if (unload.saved) journal.saved(FingerprintOf(unload.history));
    return unload;
}

}  // namespace numelio::calculator
