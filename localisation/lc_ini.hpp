// LC.INI, the language and country file: line 1 the language code, line 2 the
// country code, Windows-1252 with CR LF. Plain C++ over the file's bytes, so
// that the batch mode reads it before any Qt object exists; the windows use the
// same functions.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "localisation/language.hpp"

namespace numelio::localisation {

inline constexpr char LanguageFileName[] = "LC.INI";

// The program's 117 country codes in table order, the code column of ArrayPais
// (country_table.hpp); "OU" stands for all other countries.
extern const std::array<std::string_view, 117> CountryCodes;

bool isCountryCode(std::string_view code);

// The file's lines, as read by every reader: bytes split at CR LF, CR or LF
// (a line end at the very end starts no further line, an empty file has no
// lines), a UTF-8 byte order mark at the start skipped. Bytes stay Windows-1252.
struct LcIni {
    std::vector<std::string> lines;
};
LcIni parseLcIni(std::string_view bytes);

// Reads `path` (UTF-8, as QString::toStdString gives it) into an LcIni. A missing file, a folder or a file that cannot be
// read reads as empty (no lines): the language file is never an error.
LcIni readLcIni(const std::string& path);

// The value of a line: the text after the first "=" when there is one,
// otherwise the whole line.
std::string_view lineValue(std::string_view line);

// PTraduz_LC_INI's rule: the language of line 1 and the country of line 2 are
// both valid, or the main window speaks English and the language window is
// pending.
struct LanguageChoice {
    Language language = Language::EN;
    bool idiomaPendente = true;
};
LanguageChoice validateLcIni(const LcIni& file);

// The simple rule of the secondary windows: line 1's value when it is a
// language code, otherwise English; line 2 plays no part.
Language simpleRuleLanguage(const LcIni& file);

// CodigoPubl, the advertisement locale suffix, from the whole lines: "-ou-en"
// for a file with fewer than two lines, "-" and line 2 unless line 2 is "OU",
// otherwise "-OU-" and line 1; lower-cased (ASCII letters only). The suffix
// becomes part of a web address, so a line used in it must be at most 16 ASCII
// letters or digits; any other line gives "-ou-en" as a missing file does.
std::string codigoPubl(const LcIni& file);

// The file as the language window writes it: the two codes, each followed by
// CR LF (8 bytes).
std::string composeLcIni(Language language, std::string_view countryCode);

}  // namespace numelio::localisation
