// MEMORY.TXT, the history kept across runs, and the two moments it is used:
// the load a moment after start-up (MemoriaDeCalcCarregar) and the save at
// close (MemoriaDeCalcDescarregar).
//
// Layout: line 1 the count of calculations (QtdCalcAnt) in decimal, then the
// history box's lines exactly as shown. Windows-1252 with CR LF, so "×", "÷"
// and the macron of "V¯" are one byte each. The batch mode's "Memory.txt" has
// the same layout.
//
// Calculations made before the load. The load runs about ten seconds after
// start-up (after the splash), and the user may calculate meanwhile. Those
// entries are not lost and do not clash with the stored numbers: after the
// load the box reads exactly as if the stored history had been loaded first
// and those calculations made afterwards, numbered after the stored count and
// placed where IncCalcAnt put them. For that the calculator records each entry
// made while the load is pending in a HistoryJournal.
#pragma once

#include <QDir>
#include <chrono>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "calculator/history.hpp"
#include "localisation/main_texts.hpp"
#include "platform/compact_text.hpp"
#include "platform/text_files.hpp"
#include "settings/settings_record.hpp"

namespace numelio::calculator {

// The file's name, in the working folder.
inline const QString MemoryTxtName = QStringLiteral("MEMORY.TXT");

// The path of MEMORY.TXT in `workingFolder`, reaching an existing file
// whatever the letter case of its name.
QString MemoryTxtPath(const QDir& workingFolder);

// A history as stored: the count and the box's lines (the file's bytes, one
// per character).
struct MemoryContent {
    qint32 count = 0;
    platform::CompactLines lines;
    bool operator==(const MemoryContent&) const = default;
};

// A count line: an optional sign and decimal digits, within 32 bits (a UTF-8
// byte order mark in front is skipped); anything else (blanks and numbers too
// large included) reads as 0. Shares parseHistoryCount with the batch program.
qint32 ReadCount(const platform::CompactText& line);

// The file's lines to count and history. No lines at all: count 0, no history;
// otherwise the first line is the count and the rest, unvalidated, the history.
// Lines passed as the only holder of their list (moved in) become the history
// without a copy; otherwise the copy throws std::bad_alloc when it gets no
// memory.
MemoryContent ReadMemory(platform::CompactLines fileLines);

// The file's lines: the count, then the history lines.
platform::CompactLines MemoryLines(const MemoryContent& content);

// Whole-file read and write through the platform's Windows-1252 helpers, the
// lines kept as the file's bytes (no UTF-16 copy of the history); the write
// replaces the file only once the new content is complete.
platform::FileStatus ReadMemoryFile(const QString& path, MemoryContent& content);
platform::FileStatus WriteMemoryFile(const QString& path, const MemoryContent& content);

// What a history looked like in MEMORY.TXT when this window last read or
// wrote it: the count, the number of lines and a hash of their bytes, enough to
// tell whether another process changed the file since, and to find that
// history again at the start or the end of a file that others added to.
struct MemoryFingerprint {
    qint32 count = 0;
    qsizetype lines = 0;
    std::size_t hash = 0;
    bool operator==(const MemoryFingerprint&) const = default;
};

// A hash of lines [from, to) of `lines`, each line's characters in order.
std::size_t HashLines(const platform::CompactLines& lines, qsizetype from, qsizetype to);
MemoryFingerprint FingerprintOf(const MemoryContent& content);

// One calculation this window made since its history last matched MEMORY.TXT.
struct JournalEntry {
    platform::CompactLines lines;  // the entry's lines, as placed in the box
    quint8 incCalcAnt = 0;       // where they went: 0 at the top, 1 at the end
    qsizetype numberLine = -1;  // index of the number line in `lines`; -1 when there is none
    QString txtNumber;           // the number line's prefix (TxtNumero) when it was written
};

// What this window did to its history since it last matched MEMORY.TXT (the
// load, or the last save): the calculations it made and whether it cleared
// the history. Other processes (another window, batch runs) may write
// MEMORY.TXT meanwhile; the save replays this journal on the file as it is
// then, so that their entries are kept.
//
// Calculations made before the load. The load runs about ten seconds after
// start-up, and the user may calculate meanwhile: after the load the box reads
// exactly as if the stored history had been loaded first and those
// calculations made afterwards, numbered after the stored count.
class HistoryJournal {
public:
    // MemoriaDeCalcAdcionar, every time: records the entry. `lines` are the
    // entry's lines as EntryLines built them for `entry` with `config` and
    // `texts`.
    void record(const platform::CompactLines& lines, const HistoryEntry& entry,
                   const settings::TConfiguracao& config, const localisation::MainTexts& texts);

    // MenuItem_LimparClick, every time: the recorded entries go, and the save
    // deletes what the window showed (the history it loaded or saved last),
    // but not entries that others added to the file since. While the load is
    // pending, a clear also clears the stored history (as it would have, had
    // the load come first), so the load then adds nothing.
    void clear();

    bool pending() const { return !finished_; }
    bool clearedBeforeLoad() const { return cleared_ && !finished_; }
    bool cleared() const { return cleared_; }
    // The load ran but the file could not be read (or did not fit in
    // memory): the close never replaces the history that was never shown; it
    // adds the recorded entries to the file instead (AppendToMemoryFile).
    bool loadFailed() const { return failed_; }
    const QList<JournalEntry>& entries() const { return entries_; }
    // The history this window last read from or wrote to MEMORY.TXT (none
    // before the load).
    const std::optional<MemoryFingerprint>& baseline() const { return baseline_; }

    // Marks the load as done (MemoriaDeCalcCarregar calls it): `stored` is
    // what the file held, `clearedByQuestion` whether the limit question
    // emptied it. The recorded entries stay until a save writes them, also
    // when the load failed.
    void finish(bool failed, const MemoryFingerprint& stored = {}, bool clearedByQuestion = false);

    // A save wrote `written`: the journal starts again from it.
    void saved(const MemoryFingerprint& written);
    // After a failed load, a save added the recorded entries to the file: the
    // next save adds only those made after it.
    void appended() { entries_.clear(); }

    // The window now shows the history `file` that others left in MEMORY.TXT,
    // followed by its own entries, which stay recorded until a save.
    void refreshed(const MemoryFingerprint& file) { baseline_ = file; }

private:
    QList<JournalEntry> entries_;
    std::optional<MemoryFingerprint> baseline_;
    bool cleared_ = false;
    bool finished_ = false;
    bool failed_ = false;
};

// `loaded` followed by every entry in the order made, numbered loaded.count +
// 1, + 2, … and placed at the top or the end as it was; the count covers them.
// The number lines are rewritten with the prefix they were written with; every
// other line is kept as it was. Linear in the lines.
MemoryContent MergeEntries(const MemoryContent& loaded, const QList<JournalEntry>& entries);

// What a save writes when MEMORY.TXT now holds `file` (nothing: no file) and
// the box `box`: the box itself when the file still holds what the window
// last read or wrote, or is gone; otherwise the file's history as others left
// it (less, when the window cleared, the history it showed then, found at the
// file's start or end), followed by the journal's entries numbered after the
// file's count. Before the load, the file's history (none when the window
// cleared) followed by the entries.
MemoryContent MergeForSave(const std::optional<MemoryContent>& file, const MemoryContent& box,
                           const HistoryJournal& journal);

// The limit question (TxtLimiteCalcAnt, Yes/No); true means Yes: clear. An
// empty function counts as No.
using LimitQuestion = std::function<bool()>;
// Progress bar positions of the load and the save (0 to 100).
using ProgressPosition = std::function<void(int)>;

struct MemoryLoad {
    MemoryContent history;    // what the box and QtdCalcAnt become
    platform::FileStatus status;  // failure: the file exists but could not be
                                  // read; the box and count stay as they are
};

// MemoriaDeCalcCarregar's decision on the file's lines (`exists` false: no
// file). The stored history is taken whole unless its count has reached
// `limparCalcAnt` and the question is answered Yes, which empties it. The
// entries of `before` then follow it. When the history was cleared before the
// load, the stored history is not used and no question is asked.
// Progress positions: 20; with a file 50, then 80 (and 90 before the question)
// or 60 for a file without lines; without a file 80.
// `clearedByQuestion`, when given, tells whether the question emptied it.
MemoryContent DecideMemoryLoad(bool exists, platform::CompactLines fileLines, qint32 limparCalcAnt,
                                    const HistoryJournal& before, const LimitQuestion& ask,
                                    const ProgressPosition& progress, bool* clearedByQuestion = nullptr);

// MemoriaDeCalcCarregar: reads MEMORY.TXT at `path` and decides as above;
// marks `before` as loaded (failed when the file exists but cannot be read).
MemoryLoad MemoriaDeCalcCarregar(const QString& path, qint32 limparCalcAnt, HistoryJournal& before,
                                   const LimitQuestion& ask, const ProgressPosition& progress);

// MemoriaDeCalcDescarregar's rule: save only when SalvarCalcAnterior is 0, no
// batch run took place at this start-up, and either the load did not fail or
// calculations were recorded since (they are then added to the file).
bool ShouldSaveMemory(const settings::TConfiguracao& config, bool executouModoSilencioso,
                       const HistoryJournal& before);

struct MemoryUnload {
    bool saved = false;
    bool appended = false;    // the load had failed: the entries were added to the file
    MemoryContent history;    // what was written (the box when the load had already run;
                              // nothing when `appended`)
    platform::FileStatus status;  // failure: nothing was replaced
};

// Another process changed MEMORY.TXT while the window is open: what the box
// becomes is the file's history followed by the window's own entries since
// the load or the last save (MergeForSave without writing). Nothing changes
// (`changed` false) when the file still holds what the window last read or
// wrote, is gone, is larger than `limit` bytes or cannot be read, when
// another process holds the folder's lock (`busy`: try again later), or when
// the window has cleared its history or not loaded it yet: the save joins
// the histories then.
struct MemoryRefresh {
    bool changed = false;
    bool busy = false;
    MemoryContent history;    // what the box becomes
    MemoryFingerprint file;   // what the file held: the journal's new baseline
};
MemoryRefresh RefreshMemory(const QString& path, const MemoryContent& box, const HistoryJournal& journal,
                            qint64 limit);

// How long a window's save waits for the working folder's lock (a batch run
// or another window's save) before it reports the folder busy.
inline constexpr std::chrono::milliseconds SaveLockWait = std::chrono::seconds(30);

// After a failed load: adds `entries` to MEMORY.TXT at `path` without holding
// its history in memory. The new file is the count line, numbered on from the
// file's count, then the entries placed at the top (newest first), the old
// file's lines copied through as bytes a piece at a time, then the entries
// placed at the end, exactly as MergeEntries would place them on the file's
// history. No file, or an empty one: the entries alone. The caller holds the
// folder's lock. The old file stays whole on any failure, a folder that takes
// no new file included. `count`, when given, receives the new count.
platform::FileStatus AppendToMemoryFile(const QString& path, const QList<JournalEntry>& entries,
                                        qint32* count = nullptr);

// MemoriaDeCalcDescarregar: when the rule allows, writes the history to
// MEMORY.TXT at `path`. Under the working folder's lock (platform/folder_lock.hpp)
// it reads the file again and writes MergeForSave of it, the box `box` and the
// journal, so that entries other processes added since the load are kept and
// nothing interleaves with another writer; a lock still held by another
// process after `lockWait` is a failure that replaces nothing. On success the
// journal starts again from what was written. Closing before the load loses
// nothing: the stored history is kept under the new entries, without the
// limit question. After a failed load, the journal's entries are added to the
// file by AppendToMemoryFile instead (`appended`). Progress position 20 before
// writing.
MemoryUnload MemoriaDeCalcDescarregar(const QString& path, const settings::TConfiguracao& config,
                                         bool executouModoSilencioso, HistoryJournal& journal,
                                         const MemoryContent& box, const ProgressPosition& progress,
                                         std::chrono::milliseconds lockWait = SaveLockWait);

}  // namespace numelio::calculator
