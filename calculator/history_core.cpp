/*
 * Holds the history's number, text and date rules on standard library types alone. The count is
 * parsed strictly and advanced without overflow. Text and dates are appended to a string the
 * caller owns, whose earlier content stays in place.
 */
#include "calculator/history_core.hpp"

#include <array>
#include <cstdio>
#include <limits>

namespace numelio::calculator {

// Gives 0 for whatever is not a whole 32-bit number: an empty line, a lone sign, "12a" or " 12".
std::int32_t parseHistoryCount(std::string_view line) {
    if (line.starts_with(Utf8Bom)) line.remove_prefix(Utf8Bom.size());
    std::size_t i = 0;
    bool negative = false;
    if (!line.empty() && (line[0] == '-' || line[0] == '+')) {
        negative = line[0] == '-';
        i = 1;
    }
    if (i == line.size()) return 0;
    // The negative limit is one larger, 2147483648, and fits only because it is negated in 64
    // bits.
    const std::int64_t limit = negative ? -std::int64_t(std::numeric_limits<std::int32_t>::min())
                                        : std::int64_t(std::numeric_limits<std::int32_t>::max());
    std::int64_t value = 0;
    for (; i < line.size(); ++i) {
        const char c = line[i];
        if (c < '0' || c > '9') return 0;
        value = value * 10 + (c - '0');
        // Checking after each digit keeps value at or below the limit before the next
        // multiplication, so it never exceeds 21474836489 and a digit string of any length cannot
        // overflow.
        if (value > limit) return 0;
    }
    return std::int32_t(negative ? -value : value);
}

std::int32_t nextHistoryNumber(std::int32_t count) {
    return count < std::numeric_limits<std::int32_t>::max() ? count + 1 : count;
}

namespace {

// Windows-1252's bytes 0x80 to 0x9F; 0 where the byte is unassigned.
constexpr std::array<char32_t, 32> Cp1252High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The table index is the offset from 0x80: U+2122 stands at index 25 and gives 0x99. A character
// without a byte becomes "?".
char byteOf(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return char(c);
    for (std::size_t i = 0; i < Cp1252High.size(); ++i)
        if (Cp1252High[i] == c && c != 0) return char(0x80 + i);
    return '?';
}

}  // namespace

void appendUtf8As1252(std::string& out, std::string_view utf8) {
    for (std::size_t i = 0; i < utf8.size();) {
        const unsigned char b = static_cast<unsigned char>(utf8[i]);
        if (b < 0x80) {
            out.push_back(char(b));
            ++i;
            continue;
        }
        std::size_t length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
        char32_t c = length == 4 ? b & 0x07 : length == 3 ? b & 0x0F : length == 2 ? b & 0x1F : 0xFFFD;
        // A sequence cut off by the end of the text is taken one byte at a time, each giving "?",
        // which keeps the loop below from reading past the end.
        if (i + length > utf8.size()) length = 1, c = 0xFFFD;
        // Each further byte adds six bits: E2 82 AC gives 0x20AC, written as byte 0x80.
        for (std::size_t k = 1; k < length; ++k) c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        out.push_back(byteOf(c));
        i += length;
    }
}

void appendHistoryDate(std::string& out, const std::tm& moment) {
    char text[32];
    const int n = std::snprintf(text, sizeof text, "%04d/%02d/%02d - %02d:%02d:%02d", moment.tm_year + 1900,
                                moment.tm_mon + 1, moment.tm_mday, moment.tm_hour, moment.tm_min, moment.tm_sec);
    // snprintf returns the length it needed, which may exceed the buffer, so at most 31 characters
    // are appended; a negative result appends nothing.
    if (n > 0) out.append(text, std::size_t(n) < sizeof text ? std::size_t(n) : sizeof text - 1);
}

}  // namespace numelio::calculator
