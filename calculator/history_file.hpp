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
// made while the load is pending in a HistoryBeforeLoad.
#pragma once

#include <QDir>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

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
MemoryContent ReadMemory(const platform::CompactLines& fileLines);

// The file's lines: the count, then the history lines.
platform::CompactLines MemoryLines(const MemoryContent& content);

// Whole-file read and write through the platform's Windows-1252 helpers, the
// lines kept as the file's bytes (no UTF-16 copy of the history); the write
// replaces the file only once the new content is complete.
platform::FileStatus ReadMemoryFile(const QString& path, MemoryContent& content);
platform::FileStatus WriteMemoryFile(const QString& path, const MemoryContent& content);

// One calculation recorded while the load was pending.
struct EntryBeforeLoad {
    platform::CompactLines lines;  // the entry's lines, as placed in the box
    quint8 incCalcAnt = 0;       // where they went: 0 at the top, 1 at the end
    qsizetype numberLine = -1;  // index of the number line in `lines`; -1 when there is none
    QString txtNumber;           // the number line's prefix (TxtNumero) when it was written
};

// What the calculator keeps from start-up until the stored history is loaded.
class HistoryBeforeLoad {
public:
    // MemoriaDeCalcAdcionar, every time: records the entry while the load is
    // pending and does nothing afterwards. `lines` are the entry's lines as
    // EntryLines built them for `entry` with `config` and `texts`.
    void record(const platform::CompactLines& lines, const HistoryEntry& entry,
                   const settings::TConfiguracao& config, const localisation::MainTexts& texts);

    // MenuItem_LimparClick, every time: while the load is pending, a clear
    // also clears the stored history (as it would have, had the load come
    // first), so the load then adds nothing; the entries made after the clear
    // are recorded from scratch.
    void clear();

    bool pending() const { return !finished_; }
    bool clearedBeforeLoad() const { return cleared_; }
    // The load ran but the file could not be read: saving at close would
    // replace a history that was never shown, so it is skipped.
    bool loadFailed() const { return failed_; }
    const QList<EntryBeforeLoad>& entries() const { return entries_; }

    // Marks the load as done (MemoriaDeCalcCarregar calls it).
    void finish(bool failed);

private:
    QList<EntryBeforeLoad> entries_;
    bool cleared_ = false;
    bool finished_ = false;
    bool failed_ = false;
};

// The history after the load: `loaded`, then every recorded entry in the
// order made, numbered loaded.count + 1, + 2, … and placed at the top or the
// end as it was; the count covers them. The number lines are rewritten with
// the prefix they were written with; every other line is kept as it was.
MemoryContent MergeEntriesBeforeLoad(const MemoryContent& loaded,
                                           const QList<EntryBeforeLoad>& entries);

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
MemoryContent DecideMemoryLoad(bool exists, const platform::CompactLines& fileLines, qint32 limparCalcAnt,
                                    const HistoryBeforeLoad& before, const LimitQuestion& ask,
                                    const ProgressPosition& progress);

// MemoriaDeCalcCarregar: reads MEMORY.TXT at `path` and decides as above;
// marks `before` as loaded (failed when the file exists but cannot be read).
MemoryLoad MemoriaDeCalcCarregar(const QString& path, qint32 limparCalcAnt, HistoryBeforeLoad& before,
                                   const LimitQuestion& ask, const ProgressPosition& progress);

// MemoriaDeCalcDescarregar's rule: save only when SalvarCalcAnterior is 0, no
// batch run took place at this start-up, and the load did not fail.
bool ShouldSaveMemory(const settings::TConfiguracao& config, bool executouModoSilencioso,
                       const HistoryBeforeLoad& before);

struct MemoryUnload {
    bool saved = false;
    MemoryContent history;    // what was written (the box when the load had already run)
    platform::FileStatus status;  // failure: nothing was replaced
};

// MemoriaDeCalcDescarregar: when the rule allows, writes `box` to MEMORY.TXT at
// `path`. When the program closes before the load has run, the stored
// history is first loaded without the question (nothing is cleared) and the
// box's entries are joined to it, so closing early loses nothing.
// Progress position 20 before writing.
MemoryUnload MemoriaDeCalcDescarregar(const QString& path, const settings::TConfiguracao& config,
                                         bool executouModoSilencioso, HistoryBeforeLoad& before,
                                         const MemoryContent& box, const ProgressPosition& progress);

}  // namespace numelio::calculator
