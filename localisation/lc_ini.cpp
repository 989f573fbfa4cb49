#include "localisation/lc_ini.hpp"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>
#include <filesystem>

namespace numelio::localisation {

bool isCountryCode(std::string_view code) {
    return std::find(CountryCodes.begin(), CountryCodes.end(), code) != CountryCodes.end();
}

LcIni parseLcIni(std::string_view bytes) {
    LcIni file;
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t end = bytes.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            file.lines.emplace_back(bytes.substr(start));
            break;
        }
        file.lines.emplace_back(bytes.substr(start, end - start));
        start = end + 1;
        if (bytes[end] == '\r' && start < bytes.size() && bytes[start] == '\n') ++start;
    }
    return file;
}

LcIni readLcIni(const std::string& path) {
    // A language file is two short lines; anything past this is not one and
    // only its first lines would matter anyway.
    constexpr std::size_t limit = 64 * 1024;
    // The path is UTF-8 (QString::toStdString): read as such, a folder with
    // accented letters is found on Windows too, where a narrow path would be
    // taken in the ANSI code page.
    const std::filesystem::path file(std::u8string(path.begin(), path.end()));
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return {};
    std::ifstream in(file, std::ios::binary);
    if (!in) return {};
    std::string bytes(limit, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(limit));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    if (bytes.size() == limit) {
        // Keep whole lines only: a cut line could read as a different value.
        const std::size_t lastEnd = bytes.find_last_of("\r\n");
        bytes.resize(lastEnd == std::string::npos ? 0 : lastEnd + 1);
    }
    return parseLcIni(bytes);
}

std::string_view lineValue(std::string_view line) {
    const std::size_t eq = line.find('=');
    return eq == std::string_view::npos ? line : line.substr(eq + 1);
}

LanguageChoice validateLcIni(const LcIni& file) {
    if (file.lines.size() < 2) return {};
    const std::optional<Language> language = languageFromCode(lineValue(file.lines[0]));
    if (!language || !isCountryCode(lineValue(file.lines[1]))) return {};
    return {*language, false};
}

Language simpleRuleLanguage(const LcIni& file) {
    if (file.lines.empty()) return Language::EN;
    return languageFromCode(lineValue(file.lines[0])).value_or(Language::EN);
}

namespace {

// A line that can stand in the advertisement address: a few ASCII letters and
// digits. Anything else (a slash, "?", "@", spaces, other bytes, a long run)
// would let the file reshape the address the program fetches.
bool isAddressSafe(std::string_view line) {
    constexpr std::size_t longest = 16;
    if (line.size() > longest) return false;
    return std::all_of(line.begin(), line.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    });
}

}  // namespace

std::string codigoPubl(const LcIni& file) {
    std::string suffix = "-OU-EN";
    if (file.lines.size() >= 2) {
        const std::string& language = file.lines[0];
        const std::string& country = file.lines[1];
        if (country != "OU") {
            if (isAddressSafe(country)) suffix = "-" + country;
        } else if (isAddressSafe(language)) {
            suffix = "-OU-" + language;
        }
    }
    for (char& c : suffix)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return suffix;
}

std::string composeLcIni(Language language, std::string_view countryCode) {
    std::string bytes;
    bytes.append(languageCode(language)).append("\r\n");
    bytes.append(countryCode).append("\r\n");
    return bytes;
}

}  // namespace numelio::localisation
