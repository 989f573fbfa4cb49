#include "settings/config_ini_core.hpp"

namespace numelio::settings {

namespace {

constexpr std::string_view Bom = "\xEF\xBB\xBF";

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A symbol the reader refuses: a digit or the minus sign, which entry and
// display give a meaning of their own, and a NUL byte, which is no character
// a save could write back.
bool refusedSymbol(char c) { return isDigit(c) || c == '-' || c == '\0'; }

bool yes(char c) { return c == 'S' || c == 's'; }
bool no(char c) { return c == 'N' || c == 'n'; }

// A line of plain decimal digits (leading zeros allowed; no sign, no blanks)
// whose value lies in [minimum, maximum].
bool readInteger(std::string_view line, std::int64_t minimum, std::int64_t maximum, std::int64_t& value) {
    if (line.empty()) return false;
    std::int64_t v = 0;
    for (char c : line) {
        if (!isDigit(c)) return false;
        v = v * 10 + (c - '0');
        if (v > maximum) return false;  // also keeps long digit runs from overflowing
    }
    if (v < minimum) return false;
    value = v;
    return true;
}

}  // namespace

std::vector<std::string_view> splitConfigLines(std::string_view bytes) {
    if (bytes.starts_with(Bom)) bytes.remove_prefix(Bom.size());
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.push_back(bytes.substr(start));
            break;
        }
        lines.push_back(bytes.substr(start, end - start));
        start = end + (bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n' ? 2 : 1);
    }
    return lines;
}

ConfigIniValues parseConfigIniLines(const std::vector<std::string_view>& lines) {
    ConfigIniValues c;  // every field at its default
    const std::size_t total = lines.size();
    auto line = [&](std::size_t n) {
        std::string_view l = lines[n - 1];
        if (n == 1 && l.starts_with(Bom)) l.remove_prefix(Bom.size());
        return l;
    };

    if (total >= 1) {
        const std::string_view l = line(1);
        if (l.size() >= 5) {
            c.SimboloD = refusedSymbol(l[0]) ? ',' : l[0];
            if (no(l[1])) c.OcultarD = 0;
            c.SimboloA = refusedSymbol(l[2]) ? '.' : l[2];
            if (c.SimboloA == c.SimboloD) c.SimboloA = c.SimboloD != ',' ? ',' : '.';
            if (l[3] >= '0' && l[3] <= '3') c.Agrupamento = std::uint8_t(l[3] - '0');
            if (l[4] == '0') c.Zero = 0;
        }
    }
    std::int64_t v = 0;
    if (total >= 2 && readInteger(line(2), 1, 65535, v)) c.CasasD = std::uint16_t(v);
    if (total >= 3 && readInteger(line(3), 0, 90, v)) c.TelaCalcAnt = std::uint8_t(v);
    if (total >= 4 && readInteger(line(4), 1, 10000000, v)) c.LimparCalcAnt = std::int32_t(v);
    if (total >= 5) {
        const std::string_view l = line(5);
        if (l.size() >= 5) {
            if (l[0] == '1') c.IncCalcAnt = 1;
            if (no(l[1])) c.ForNumero = 0;
            if (no(l[2])) c.ForSeparador = 0;
            if (yes(l[3])) c.ForData = 1;
            if (no(l[4])) c.SalvarCalcAnterior = 0;
        }
    }
    if (total >= 6) {
        const std::string_view l = line(6);
        if (l.size() >= 3) {
            if (yes(l[0])) c.ArquivoUsar = 1;
            if (yes(l[1])) c.ArquivoCalcAnt = 1;
            if (yes(l[2])) c.ArquivoMemoriaRecente = 1;
        }
    }
    if (total >= 7) c.ArquivoCaminho = std::string(line(7));
    return c;
}

ConfigIniValues parseConfigIni(std::string_view bytes) { return parseConfigIniLines(splitConfigLines(bytes)); }

}  // namespace numelio::settings
