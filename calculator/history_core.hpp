// The history's fixed lines and the count line of MEMORY.TXT as plain C++ over
// Windows-1252 bytes, shared by the window's history (calculator/history.*,
// calculator/history_file.*) and the batch program.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

namespace numelio::calculator {

// 72 '=' characters between entries.
inline constexpr std::string_view SeparatorLine =
    "========================================================================";
// "V¯": the letter V and the macron (0xAF).
inline constexpr std::string_view RootLine = "V\xAF";
// The operator lines of "*" and "/": "×" (0xD7) and "÷" (0xF7).
inline constexpr std::string_view TimesLine = "\xD7";
inline constexpr std::string_view DivideLine = "\xF7";
inline constexpr std::string_view EqualsLine = "=";

// A UTF-8 byte order mark; readers skip one at the start of a file and
// Numelio never writes one.
inline constexpr std::string_view Utf8Bom = "\xEF\xBB\xBF";

// A count line: an optional sign and decimal digits within 32 bits (a byte
// order mark in front is skipped); anything else, a number too large
// included, reads as 0.
std::int32_t parseHistoryCount(std::string_view line);

// The next number after `count`, saturating at the largest 32-bit count so that
// a count read from a file can never overflow.
std::int32_t nextHistoryNumber(std::int32_t count);

// Appends UTF-8 text (the language tables) as Windows-1252: every character
// that Windows-1252 holds becomes its byte, any other becomes "?".
void appendUtf8As1252(std::string& out, std::string_view utf8);

// The date line's moment as "yyyy/MM/dd - hh:mm:ss".
void appendHistoryDate(std::string& out, const std::tm& moment);

}  // namespace numelio::calculator
