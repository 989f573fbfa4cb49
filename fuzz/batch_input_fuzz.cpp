// "input.txt" of the batch mode through CalcularEntradaSilenciosa: any file
// gives a result that is "#Erro#" or the display of a number within CasasD
// places (read back and shown again, it is the same text), and a history
// entry that ends with that result.
#include <QDateTime>
#include <QStringList>

#include "calculator/batch_mode.hpp"
#include "calculator/format.hpp"
#include "fuzz/fuzz_config.hpp"
#include "localisation/textos.hpp"
#include "platform/text_files.hpp"

using namespace numelio;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput in(data, size);
    // Few decimal places keep each division and root quick.
    const settings::TConfiguracao config = fuzz::configChoice(in, 200);
    const std::string_view bytes = in.rest();
    const QStringList linhas = platform::decodeLines(QByteArrayView(bytes.data(), qsizetype(bytes.size())));

    const localisation::TextosPrincipal& textos = localisation::TextosIngles();
    const QDateTime agora(QDate(2024, 2, 29), QTime(23, 59, 58));
    const calculator::CalculoSilencioso calculo =
        calculator::CalcularEntradaSilenciosa(linhas, config, textos, textos.SpButton_OpResto, agora);

    NUMELIO_FUZZ_CHECK(!calculo.entrada.isEmpty() && calculo.entrada.back() == calculo.resultado);
    if (calculo.resultado != u"#Erro#") {
        QString sinal;
        const QString valor = calculator::FormatNumero(calculo.resultado, config, sinal);
        NUMELIO_FUZZ_CHECK(fuzz::isCanonicalMagnitude(valor));
        calculator::ContadoresDigitos contadores;
        NUMELIO_FUZZ_CHECK(calculator::FormatExibicao(sinal + valor, config, contadores) == calculo.resultado);
    }
    return 0;
}
