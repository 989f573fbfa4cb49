// "input.txt" of the batch mode through the batch program's own parser
// (computeBatchInput, plain C++ over bytes): any file gives an
// "output.txt" line that is "#Erro#" or the display of a number within CasasD
// places (read back and shown again, it is the same text), and a history entry
// that ends with that line. The same bytes as an old "Memory.txt" give a new
// one whose count line is within the limit and whose lines all end in CR LF.
#include <ctime>
#include <string>

#include "calculator/batch_mode.hpp"
#include "calculator/history_core.hpp"
#include "calculator/number_format.hpp"
#include "fuzz/fuzz_input.hpp"
#include "localisation/language.hpp"

using namespace numelio;

namespace {

// Symbols a user can choose, as Windows-1252 bytes: never a digit or "-".
char symbolChoice(std::uint8_t b) {
    static constexpr char symbols[] = {',', '.', ' ', '\'', '_', 'a', '/', '+', '%', '\xB7', '\x80', '\xA0'};
    return symbols[b % sizeof symbols];
}

bool isCanonicalMagnitude(std::string_view v) {
    const std::size_t comma = v.find(',');
    if (comma == std::string_view::npos || comma == 0 || comma == v.size() - 1 ||
        v.find(',', comma + 1) != std::string_view::npos)
        return false;
    for (std::size_t i = 0; i < v.size(); ++i)
        if (i != comma && !(v[i] >= '0' && v[i] <= '9')) return false;
    if (v[0] == '0' && comma != 1) return false;
    if (v.back() == '0' && v.size() - comma != 2) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput in(data, size);
    settings::ConfigIniValues config;
    const std::uint8_t symbols = in.byte();
    config.SimboloD = symbolChoice(symbols & 0x0F);
    config.SimboloA = symbolChoice(symbols >> 4);
    if (config.SimboloA == config.SimboloD) config.SimboloA = config.SimboloD == '.' ? ',' : '.';
    const std::uint8_t flags = in.byte();
    config.Agrupamento = flags & 0x03;
    config.Zero = (flags >> 2) & 1;
    config.OcultarD = (flags >> 3) & 1;
    config.IncCalcAnt = (flags >> 4) & 1;
    config.ForNumero = (flags >> 5) & 1;
    config.ForSeparador = (flags >> 6) & 1;
    config.ForData = (flags >> 7) & 1;
    // Few decimal places keep each division and root quick.
    config.CasasD = std::uint16_t(1 + in.u16() % 200);
    config.LimparCalcAnt = 1 + in.byte();
    const std::string_view bytes = in.rest();

    const auto& texts = localisation::mainWindowTable(localisation::Language::PT);
    std::tm now{};
    now.tm_year = 124;
    now.tm_mon = 1;
    now.tm_mday = 29;
    const calculator::BatchCalculation calculation =
        calculator::computeBatchInput(bytes, config, texts, now, true);

    NUMELIO_FUZZ_CHECK(calculation.output.size() >= 2 && calculation.output.ends_with("\r\n"));
    NUMELIO_FUZZ_CHECK(calculation.entry.ends_with(calculation.output));
    const std::string_view result(calculation.output.data(), calculation.output.size() - 2);
    NUMELIO_FUZZ_CHECK(result.find_first_of("\r\n") == std::string_view::npos);
    if (result != "#Erro#") {
        calculator::NumberFormat format;
        format.simboloD = config.SimboloD;
        format.simboloA = config.SimboloA;
        format.agrupamento = config.Agrupamento;
        format.zero = config.Zero;
        format.ocultarD = config.OcultarD;
        format.casasD = config.CasasD;
        std::string value;
        const bool negative = calculator::formatNumero(result, format, value);
        NUMELIO_FUZZ_CHECK(isCanonicalMagnitude(value));
        std::string shown = negative ? "-" : "";
        calculator::formatExibicao(value, format, shown);
        NUMELIO_FUZZ_CHECK(shown == result);
    }

    const std::string memory = calculator::NewMemory(bytes, calculation.entry, config, texts);
    const std::size_t countEnd = memory.find("\r\n");
    NUMELIO_FUZZ_CHECK(countEnd != std::string::npos && memory.ends_with("\r\n"));
    const std::int32_t count = calculator::parseHistoryCount(std::string_view(memory).substr(0, countEnd));
    NUMELIO_FUZZ_CHECK(count <= config.LimparCalcAnt);
    for (std::size_t i = 0; i < memory.size(); ++i) {
        if (memory[i] == '\r') NUMELIO_FUZZ_CHECK(i + 1 < memory.size() && memory[i + 1] == '\n');
        if (memory[i] == '\n') NUMELIO_FUZZ_CHECK(i > 0 && memory[i - 1] == '\r');
    }
    return 0;
}
