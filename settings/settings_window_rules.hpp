// The settings window's rules without widgets: how the window reads
// CONFIG.INI into its controls, the corrections made when the focus leaves a
// symbol box, the items rebuilt from the symbols, the warnings while typing,
// the list of external files and the save. TForm6 holds the controls and
// calls these; tests drive them directly.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include "platform/text_files.hpp"
#include "settings/settings_record.hpp"

namespace numelio::settings {

// The range of a spin box of the window.
struct SpinRange {
    int minimum;
    int maximum;
    int clamp(int value) const { return value < minimum ? minimum : value > maximum ? maximum : value; }
};
inline constexpr SpinRange CasasDRange{1, 65535};
inline constexpr SpinRange TelaCalcAntRange{0, 90};
inline constexpr SpinRange LimparCalcAntRange{1, 10000000};
inline constexpr int TelaCalcAntStep = 10;

// What the window's controls hold, as plain values; the defaults are the
// controls' initial state.
struct SettingsWindowState {
    QString SimboloD = QStringLiteral(",");  // text of ComboBox6_SimboloD
    bool OcultarD = true;                    // CheckBox6_OcultarD
    QString SimboloA = QStringLiteral(".");  // text of ComboBox6_SimboloA
    int Agrupamento = 1;                     // selected item of ComboBox6_Agrupamento
    int Zero = 1;                            // selected item of ComboBox6_Zero
    int CasasD = 50;                         // SpinEdit6_CasasD
    int TelaCalcAnt = 60;                    // SpinEdit6_TelaCalcAnt
    int LimparCalcAnt = 200;                 // SpinEdit6_LimparCalcAnt
    int IncCalcAnt = 0;                      // selected item of ComboBox6_IncCalcAnt
    bool ForNumero = true;
    bool ForSeparador = true;
    bool ForData = false;
    bool SalvarCalcAnterior = true;  // "Not save"
    bool ArquivoUsar = false;
    bool ArquivoCalcAnt = false;
    bool ArquivoMemoriaRecente = false;
    QString ArquivoCaminho;  // text of DirectoryEdit6_ArquivoCaminho

    bool operator==(const SettingsWindowState&) const = default;
};

// The window's own reading of CONFIG.INI's lines (raw bytes as read). Unlike
// the main window's loader it ignores a file of fewer than 7 lines entirely,
// needs only 4 characters on line 1, passes the decimal symbol through the
// window's own correction (correctDecimalSymbol), takes the grouping symbol
// without the digit check, and reads lines 5 and 6 whatever their length;
// check boxes follow "S"/"s" and "N"/"n" and keep their initial state on any
// other character. Two choices of the window on top:
//   - numbers on lines 2 to 4 that read (optional sign, digits) are brought
//     into their spin box's range; those that do not read give 50, 60, 200;
//     a line-5 digit that names no item selects the first one: whatever the
//     file holds, a save writes back values the loader accepts;
//   - a grouping symbol left equal to the decimal symbol becomes "," (or "."
//     when the decimal symbol is ","), the pair the main window then uses.
SettingsWindowState readWindowSettings(const QList<QByteArray>& lines);

struct WindowSettingsRead {
    SettingsWindowState state;
    platform::FileStatus status;  // failure only when the file exists but cannot be read
};
// The window's state from the file at `path` (the initial state when the
// file is missing or unreadable).
WindowSettingsRead loadWindowSettings(const QString& path);

// The 35 characters the decimal-symbol box refuses, in the order they are
// tested: the minus sign, the digits, the operator keys and the letters of
// the keyboard shortcuts.
inline constexpr char16_t RefusedDecimalSymbols[] = u"-0123456789+*R/\\|%=IiPpMmNnBbDdCcJj";

// ComboBox6_SimboloDExit's correction: a refused character becomes ",".
QString correctDecimalSymbol(const QString& text);
// ComboBox6_SimboloAExit's correction: "-" or a digit becomes ".".
QString correctGroupingSymbol(const QString& text);

// The two items of ComboBox6_Zero for the decimal symbol: D"73", "0"D"73".
QStringList leadingZeroItems(const QString& simboloD);
// The four items of ComboBox6_Agrupamento for the grouping symbol G:
// "123456789", "123"G"456"G"789", "12"G"34"G"56"G"78", "12"G"34"G"56"G"789".
QStringList groupingStyleItems(const QString& simboloA);

// The warnings due when a symbol box's text changes, in the order they are
// shown: equal symbols first, then the empty box.
enum class SymbolWarning { EqualSymbols, EmptyBox };
QList<SymbolWarning> warningsOnSymbolChange(const QString& changedText, const QString& otherText);

// The external files of the batch mode in `folder`, in order: input.txt,
// output.txt, memory.txt (with "Use file from previous calculations"),
// last.txt (with "Use file last calculation"). Paths built with QDir and
// written with the platform's separator; an empty folder stands for the
// working folder, where the batch mode then looks.
QStringList externalFiles(const QString& folder, bool arquivoCalcAnt, bool arquivoMemoriaRecente);

// Creates an empty file at each path where no file of that name exists
// (letter case ignored, as the batch mode finds them), in order; existing
// files are left untouched. Stops at the first file that cannot be created
// and returns its error.
platform::FileStatus createMissingFiles(const QStringList& paths);

// The record the writer takes from the window: flags from the check boxes,
// the selected items as numbers (a grouping style naming no item as 1), the
// symbol texts as single characters after the exit corrections (an empty box
// gives a null character, which the writer replaces by its default), the spin
// values brought into their ranges.
TConfiguracao settingsFromWindow(const SettingsWindowState& state);

// Button6_SalvarClick's write: CONFIG.INI at `path` in the stored layout,
// lines after the seventh of an existing file kept byte for byte, replaced
// through QSaveFile. An existing file that cannot be read is not replaced.
platform::FileStatus saveWindowSettings(const QString& path, const SettingsWindowState& state);

}  // namespace numelio::settings
