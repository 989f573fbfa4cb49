// CONFIG.INI: the settings record's stored form, a seven-line positional file.
//
//   line 1  five characters: SimboloD, OcultarD (S/N), SimboloA, Agrupamento
//           ("0".."3"), Zero ("0"/"1")
//   line 2  CasasD          line 3  TelaCalcAnt          line 4  LimparCalcAnt
//   line 5  five characters: IncCalcAnt ("0"/"1"), ForNumero, ForSeparador,
//           ForData, SalvarCalcAnterior (S/N each)
//   line 6  three characters: ArquivoUsar, ArquivoCalcAnt,
//           ArquivoMemoriaRecente (S/N each)
//   line 7  ArquivoCaminho, unchanged
//
// Lines 1 to 6 are single-byte text (Windows-1252, ASCII in practice), so that
// every position holds exactly one character; line 7 is a folder path in the
// system's local 8-bit encoding. Lines after the seventh belong to no field:
// the reader ignores them and the writer keeps them byte for byte.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QList>
#include <QString>

#include "platform/text_files.hpp"
#include "settings/settings_record.hpp"

namespace numelio::settings {

// The file's name, taken against the working folder.
inline const QString ConfigIniName = QStringLiteral("CONFIG.INI");

// The path of CONFIG.INI in `workingFolder`, reaching an existing file
// whatever the letter case of its name (the main window and the settings
// window must read and write the same file).
QString ConfigIniPath(const QDir& workingFolder);

// The record the lines give: every field at its default, then each value that
// passes its check (settings/config_ini_core.hpp, the one parser). Never fails;
// bad content only leaves defaults; a UTF-8 byte order mark is skipped.
TConfiguracao ReadConfigIni(const QList<QByteArray>& lines);

struct ConfigIniLoad {
    TConfiguracao config;         // defaults wherever the file gave nothing usable
    platform::FileStatus status;  // failure only when the file exists but cannot be read
};

// Carregar_CONFIG_INI: the record stored in the file at `path`. A missing
// file gives the defaults and no error; a file that exists but cannot be read
// gives the defaults and the read error, which the caller reports.
ConfigIniLoad Carregar_CONFIG_INI(const QString& path);

// The file's bytes for `values`, with the lines of the existing file (raw,
// as read) after the seventh kept byte for byte; every line ends with CR LF.
// The layout always holds:
//   - a symbol that is null, CR, LF or not one Windows-1252 byte is written as
//     its default ("," or "."); when the two symbols are equal, "," and "."
//     are written for the pair;
//   - Agrupamento outside 0..3 is written as "1"; flags are written "S"/"N"
//     (Zero and IncCalcAnt "1"/"0") from zero or non-zero;
//   - lines 2 to 4 are the plain decimal values, whatever their range.
// Fails, writing nothing, when ArquivoCaminho holds a line break or a character
// the local 8-bit encoding cannot store.
platform::FileStatus Build_CONFIG_INI(const TConfiguracao& values,
                                       const QList<QByteArray>& existingLines, QByteArray& bytes);

// The save of the settings window: reads the existing file (if any) for its
// extra lines, builds the new content and replaces the file through QSaveFile.
// An existing file that cannot be read is not replaced (its extra lines would
// be lost); the error is returned for the caller to report.
platform::FileStatus Save_CONFIG_INI(const QString& path, const TConfiguracao& values);

}  // namespace numelio::settings
