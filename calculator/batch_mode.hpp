// The batch mode: one calculation driven by files, as plain C++ over bytes, run
// by the program before any window exists (no Qt, no display needed).
//
// In the folder ArquivoCaminho another program writes "input.txt" (operand,
// operator, operand, optional "%"); Modo_Silencioso computes it, writes the
// result to "output.txt", optionally the calculation's history entry to
// "last.txt" and a numbered entry into the history file "Memory.txt" (the
// layout of MEMORY.TXT), and finally empties "input.txt". The four names reach
// existing files whatever their letter case; absent files are created with
// the spelling below. Files are Windows-1252 with CR LF; a UTF-8 byte order
// mark at the start of a file read is skipped, and none is ever written.
#pragma once

#include <chrono>
#include <ctime>
#include <string>
#include <string_view>

#include "localisation/language.hpp"
#include "settings/config_ini_core.hpp"

namespace numelio::calculator {

inline constexpr std::string_view InputFileName = "input.txt";
inline constexpr std::string_view OutputFileName = "output.txt";
inline constexpr std::string_view LastFileName = "last.txt";
inline constexpr std::string_view MemoryFileName = "Memory.txt";

// Largest "input.txt" read; a larger one is an error, not a calculation.
inline constexpr std::size_t InputLimit = std::size_t(256) << 20;

// One calculation read from the bytes of "input.txt".
struct BatchCalculation {
    std::string output;    // "output.txt": the display text, or "#Erro#", and CR LF
    std::string entry;  // the history entry's lines, each with CR LF, without
                          // number and separator; just the result when it is
                          // "#Erro#"; empty unless asked for
    bool error = false;    // the operator was none of the eight
};

// Line 1 and line 3 are operands in display form (FormatNumero; a missing or
// digitless line counts as 0), the first character of line 2 the operator
// ("+", "-", "*", "/", "\\", "|", or "R"/"r" for the square root of line 1),
// and a "%" as the first character of line 4 applies the percent rule of the
// keypad. Lines end at CR LF, CR or LF. Operation errors are not reported: the
// value the operation returns (0,0) is the result. The entry is built only
// when `withInput` is set; `now` is the date line's moment when ForData is
// on; `texts` gives TxtData and the remainder key's caption (UTF-8).
BatchCalculation computeBatchInput(std::string_view entry, const settings::ConfigIniValues& config,
                                            const localisation::MainWindowTable& texts, const std::tm& now,
                                            bool withInput);

// "Memory.txt" after one calculation: the old file's bytes (empty when absent)
// and the entry's lines. A count that has reached LimparCalcAnt, or that is no
// number, starts again; the new entry gets the number after the count, and a
// number line (TxtNumero) when ForNumero is on.
std::string NewMemory(std::string_view previous, std::string_view entry, const settings::ConfigIniValues& config,
                        const localisation::MainWindowTable& texts);

// How long a batch run waits for the folder's lock by default (another run, or
// a window saving its history); NUMELIO_LOCK_WAIT overrides it.
inline constexpr std::chrono::milliseconds DefaultLockWait = std::chrono::seconds(60);

// The batch program's exit status when the folder stayed locked for the whole
// wait: sysexits' EX_TEMPFAIL, "try again later".
inline constexpr int LockTimedOutStatus = 75;

struct BatchModeResult {
    bool ran = false;  // ExecutouModoSilencioso: a calculation was waiting
    bool lockTimedOut = false;  // failed only because another process kept the folder locked
    std::string error;       // the failure, for standard error; empty on success
    bool ok() const { return error.empty(); }
};

// Modo_Silencioso. Does nothing (ran false, no file touched) unless
// ArquivoUsar is set and "input.txt" holds at least one byte. Otherwise writes,
// in this order, "output.txt", "last.txt" (ArquivoMemoriaRecente), "Memory.txt"
// (ArquivoCalcAnt; a count that has reached LimparCalcAnt starts a new history
// without asking), and last empties "input.txt". Each file takes its new
// content whole or not at all. The first failure stops the run with ran
// true and the error; "input.txt" then still holds the calculation, and a
// retry adds exactly one history entry however far the failed run went.
// Every batch file must be a regular file or absent: anything else is refused
// before anything is written. A folder that cannot be used, with ArquivoUsar
// set, is an error too. Running out of memory is an error that loses nothing.
// `texts` are the main window's texts of the language in LC.INI.
//
// The whole run, from reading "input.txt" to emptying it, holds the batch
// folder's lock (platform/folder_lock.hpp), so concurrent runs and a window
// saving MEMORY.TXT in that folder take turns: a second run waits up to
// `lockWait`, then finds "input.txt" emptied (nothing ran: ran false) or a
// new calculation in it. A wait that runs out is a failure with lockTimedOut
// set and "input.txt" left as it was.
BatchModeResult Modo_Silencioso(const settings::ConfigIniValues& config,
                                        const localisation::MainWindowTable& texts,
                                        std::chrono::milliseconds lockWait = DefaultLockWait);

}  // namespace numelio::calculator
