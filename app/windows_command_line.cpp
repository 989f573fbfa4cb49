/*
 * Quotes arguments into a Windows command line, and separately undoes the damage a trailing
 * backslash does to a quoted folder value.
 */
#include "app/windows_command_line.hpp"

#include <algorithm>

namespace numelio::app {

// Counts backslashes and writes them only once the next character is known: for a\"b the one
// backslash becomes 2 * 1 + 1 = 3, then the quote follows.
std::wstring quoteArgument(const std::wstring& argument) {
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) return argument;
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes are literal unless a quote follows them.
        quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted.push_back(c);
    }
    // Doubled, or the last one would escape the closing quote.
    quoted.append(2 * backslashes, L'\\');
    quoted.push_back(L'"');
    return quoted;
}

std::wstring commandLine(const std::vector<std::wstring>& arguments) {
    std::wstring line;
    for (const std::wstring& argument : arguments) {
        if (!line.empty()) line.push_back(L' ');
        line += quoteArgument(argument);
    }
    return line;
}

FolderValue folderValueAsMeant(std::string_view value) {
    const std::size_t quote = value.find('"');
    if (quote == std::string_view::npos) return {std::string(value), {}};
    FolderValue meant{std::string(value.substr(0, quote)), {}};
    if (meant.folder.empty() || (meant.folder.back() != '\\' && meant.folder.back() != '/')) meant.folder.push_back('\\');
    const std::string_view rest = value.substr(quote + 1);
    std::size_t start = 0;
    while ((start = rest.find_first_not_of(" \t", start)) != std::string_view::npos) {
        // The last word has no blank after it; min turns npos into the end of the text.
        const std::size_t end = std::min(rest.find_first_of(" \t", start), rest.size());
        meant.swallowed.emplace_back(rest.substr(start, end - start));
        start = end;
    }
    return meant;
}

}  // namespace numelio::app
