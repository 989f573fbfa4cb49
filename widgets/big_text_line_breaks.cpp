#include "widgets/big_text_line_breaks.hpp"

#include <cstdint>
#include <cstring>

#include "widgets/big_text_edit.hpp"

namespace numelio::widgets {

// One pass over the text for all four breaks: the results and operands set
// into the boxes are millions of characters without any. Four characters are
// tested at a time as one 64-bit word: a lane below U+000E (LF and CR are
// among them) or equal to U+2028/U+2029 once its last bit is cleared makes
// the block a candidate, which is then checked character by character.
bool containsLineBreak(QStringView text) {
    constexpr std::uint64_t Ones = 0x0001000100010001u;
    constexpr std::uint64_t Highs = 0x8000800080008000u;
    const auto candidates = [](std::uint64_t w) {
        const std::uint64_t separators = (w & ~Ones) ^ (Ones * 0x2028u);  // a zero lane for U+2028, U+2029
        return (((w - Ones * 0x000Eu) & ~w) | ((separators - Ones) & ~separators)) & Highs;
    };
    const char16_t* p = text.utf16();
    const qsizetype n = text.size();
    constexpr qsizetype Block = 32;
    qsizetype i = 0;
    for (; i + Block <= n; i += Block) {
        std::uint64_t any = 0;
        for (qsizetype k = 0; k < Block; k += 4) {
            std::uint64_t w;
            std::memcpy(&w, p + i + k, sizeof w);
            any |= candidates(w);
        }
        if (any == 0)
            continue;
        for (qsizetype k = 0; k < Block; ++k)
            if (BigTextEdit::isLineBreak(QChar(p[i + k])))
                return true;
    }
    for (; i < n; ++i)
        if (BigTextEdit::isLineBreak(QChar(p[i])))
            return true;
    return false;
}

QStringList splitLines(const QString& text) {
    if (!containsLineBreak(text))
        return {text};
    QStringList parts;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!BigTextEdit::isLineBreak(c))
            continue;
        parts.append(text.mid(start, i - start));
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    if (parts.isEmpty())
        return {text};
    parts.append(text.mid(start));
    return parts;
}

// `text` cut at its line breaks, in one byte per character where it can. A
// text without a break comes back as it is, still shared.
platform::CompactLines splitCompactText(const platform::CompactText& text) {
    if (!text.containsLineBreak())
        return {text};
    return platform::toCompactLines(splitLines(text.toString()));
}

}  // namespace numelio::widgets
