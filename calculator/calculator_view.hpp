// What the calculator logic needs from the main window. The window implements it
// with its real controls; tests implement it with plain fields.
#pragma once

#include <QString>
#include <QStringList>

#include "platform/compact_text.hpp"

namespace numelio::calculator {

class CalculatorView {
public:
    virtual ~CalculatorView() = default;

    // Entry field (Memo_Valor). Its text is shared, not copied, both ways.
    virtual platform::CompactText entryText() const = 0;
    virtual void setEntryText(const platform::CompactText& text) = 0;
    // Replaces the selection by `text`; inserts at the caret when nothing is selected.
    virtual void replaceEntrySelection(const QString& text) = 0;
    // When the selection starts above 0, deletes the one character before it.
    virtual void entryBackspace() = 0;

    // Display labels.
    virtual void setErrorText(const QString& text) = 0;                     // Label_MostrarErro
    virtual void setDigitCounters(qsizetype integer, qsizetype decimal) = 0;  // Label_MostrarInteiro/Decimal
    virtual void setMemoryIndicator(const QString& text) = 0;               // Label_MostrarMemoria
    virtual void setHistoryCounter(const QString& text) = 0;                // Label_MostrarCalculoAnterior

    // History box (Memo_CalculoAnterior): mirrors the lines the logic holds,
    // sharing their buffers.
    virtual void historyInsertAtTop(const platform::CompactLines& lines) = 0;
    virtual void historyAppend(const platform::CompactLines& lines) = 0;
    virtual void historySetLines(const platform::CompactLines& lines) = 0;

    // Progress panel (Panel_Barra with ProgressBar_Barra, 0..100).
    virtual void progressShow() = 0;                 // bar at 0, panel visible
    virtual void progressSet(int position) = 0;
    virtual void progressFinish(int pauseMs) = 0;    // bar stays at 100 for pauseMs, then hides

    // Current caption of the remainder key (SpButton_OpResto): the history's operator line.
    virtual QString remainCaption() const = 0;

    // An engine call has returned; what follows formats and records. A view
    // that runs the key off the window's thread gives the engine's large
    // tables and scratch back here rather than at the end, so that the
    // result's text is written into memory just given back instead of memory
    // fresh from the system (slow to touch first). Nothing by default.
    virtual void engineCallDone() {}
};

}  // namespace numelio::calculator
