// The calculation history: its lines, in the order the history box shows them,
// and the count of calculations (QtdCalcAnt). Entries are built by
// MemoriaDeCalcAdcionar's layout rules.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include "localisation/main_texts.hpp"
#include "platform/compact_text.hpp"
#include "settings/settings_record.hpp"

namespace numelio::calculator {

// 72 '=' characters between entries.
QString separatorLineText();

// One completed calculation as the history shows it. `operation` is one of the
// six operator codes, or empty for a square root. Operands are display texts.
struct HistoryEntry {
    int number = 0;
    QDateTime data;
    platform::CompactText operandA;  // FormatExibicao of SinalA + ValorA
    QString operation;                 // "+", "-", "*", "/", "\\", "|" or empty (root)
    platform::CompactText operandB;  // FormatExibicao of SinalB + ValorB (unused for a root)
    platform::CompactText result;  // the entry field's text after the calculation
};

// Lines of one entry, top to bottom, for the given settings and texts.
// `remainCaption` is the operator line of a remainder.
platform::CompactLines EntryLines(const HistoryEntry& entry, const settings::TConfiguracao& config,
                            const localisation::MainTexts& texts, const QString& remainCaption);

class History {
public:
    // One byte per character, shared with the history box.
    const platform::CompactLines& lines() const { return lines_; }
    qint32 QtdCalcAnt() const { return count_; }

    // Adds an entry's lines where IncCalcAnt places them (0: top, 1: end).
    void add(const platform::CompactLines& entryLines, quint8 incCalcAnt);
    void clear();
    void set(const platform::CompactLines& lines, qint32 count);
    // The next calculation's number; saturates at the largest count, so a
    // count read from MEMORY.TXT cannot overflow.
    qint32 nextNumber();

private:
    platform::CompactLines lines_;
    qint32 count_ = 0;
};

}  // namespace numelio::calculator
