// "input.txt" of the batch mode through CalcularEntradaSilenciosa: any file
// gives "#Erro#" or the display of a number within CasasD places (read back
// and shown again, it is the same text), and a history entry that ends with
// that result.
#include <ctime>
#include <string>
#include <string_view>

#include "calculator/batch_mode.hpp"
#include "calculator/number_format.hpp"
#include "fuzz/fuzz_input.hpp"
#include "localisation/language.hpp"

using namespace numelio;

namespace {

// Symbols a user can choose: single Windows-1252 bytes, never a digit or "-".
char symbolChoice(std::uint8_t b) {
    static constexpr char symbols[] = {',', '.', ' ', '\'', '_', 'a', '/', '+', '%', '\xB7', '\x80', '\xA0'};
    return symbols[b % sizeof symbols];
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
    config.ForNumero = (flags >> 5) & 1;
    config.ForData = (flags >> 7) & 1;
    // Few decimal places keep each division and root quick.
    config.CasasD = std::uint16_t(1 + in.u16() % 200);

    const localisation::MainWindowTable& textos = localisation::mainWindowTable(localisation::Language::EN);
    std::tm agora{};
    agora.tm_year = 124;
    agora.tm_mon = 1;
    agora.tm_mday = 29;
    agora.tm_hour = 23;
    const calculator::CalculoSilencioso calculo =
        calculator::CalcularEntradaSilenciosa(in.rest(), config, textos, agora, true);

    const std::string_view saida = calculo.saida;
    NUMELIO_FUZZ_CHECK(saida.size() >= 2 && saida.substr(saida.size() - 2) == "\r\n");
    const std::string_view resultado = saida.substr(0, saida.size() - 2);
    NUMELIO_FUZZ_CHECK(resultado.find_first_of("\r\n") == std::string_view::npos);
    NUMELIO_FUZZ_CHECK(calculo.erro == (resultado == "#Erro#"));
    const std::string_view entrada = calculo.entrada;
    NUMELIO_FUZZ_CHECK(entrada.size() >= saida.size() && entrada.substr(entrada.size() - saida.size()) == saida);
    if (!calculo.erro) {
        calculator::NumberFormat formato;
        formato.simboloD = config.SimboloD;
        formato.simboloA = config.SimboloA;
        formato.agrupamento = config.Agrupamento;
        formato.zero = config.Zero;
        formato.ocultarD = config.OcultarD;
        formato.casasD = config.CasasD;
        std::string valor;
        const bool negativo = calculator::formatNumero(resultado, formato, valor);
        std::string deNovo;
        calculator::formatExibicao((negativo ? "-" : "") + valor, formato, deNovo);
        NUMELIO_FUZZ_CHECK(deNovo == resultado);
    }
    return 0;
}
