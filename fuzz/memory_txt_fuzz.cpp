// MEMORY.TXT's bytes as the load reads them (its lines as bytes, then LerMemoria), and
// the load's decision: any file gives a count and lines, the file written for
// them reads back the same, and the merge of the calculations made before the
// load keeps every line.
#include <QByteArray>
#include <QStringList>
#include <limits>

#include "calculator/history_file.hpp"
#include "fuzz/fuzz_input.hpp"
#include "platform/compact_text.hpp"
#include "platform/text_files.hpp"

using namespace numelio;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput in(data, size);
    const qint32 limite = qint32(in.u16());
    const std::string_view bytes = in.rest();
    // The load keeps the file's bytes (splitCompactLines); they read as the
    // UTF-16 reader reads them.
    const QByteArrayView arquivo(bytes.data(), qsizetype(bytes.size()));
    const platform::CompactLines linhas = platform::splitCompactLines(arquivo);
    bool ok = false;
    NUMELIO_FUZZ_CHECK(platform::toStringList(linhas) == platform::decodeLines(arquivo, &ok));
    NUMELIO_FUZZ_CHECK(ok);

    const calculator::ConteudoMemoria conteudo = calculator::LerMemoria(linhas);
    NUMELIO_FUZZ_CHECK(conteudo.linhas.size() == qMax<qsizetype>(0, linhas.size() - 1));

    // Written and read again: the same history (the count normalised).
    QByteArray escrito;
    NUMELIO_FUZZ_CHECK(platform::encodeLines(platform::toStringList(calculator::LinhasMemoria(conteudo)), escrito).ok());
    NUMELIO_FUZZ_CHECK(calculator::LerMemoria(platform::splitCompactLines(escrito)) == conteudo);

    // The load with one calculation made before it: stored lines, then the new
    // entry, numbered after the stored count.
    calculator::HistoricoAntesDaCarga antes;
    settings::TConfiguracao config;
    calculator::EntradaHistorico entrada;
    entrada.numero = 1;
    entrada.operandoA = QStringLiteral("2,0");
    entrada.operacao = QStringLiteral("+");
    entrada.operandoB = QStringLiteral("3,0");
    entrada.resultado = QStringLiteral("5,0");
    const localisation::TextosPrincipal& textos = localisation::TextosIngles();
    const platform::CompactLines novas = calculator::LinhasDaEntrada(entrada, config, textos, textos.SpButton_OpResto);
    antes.registrar(novas, entrada, config, textos);
    const calculator::ConteudoMemoria carregado = calculator::DecidirCargaMemoria(
        !linhas.isEmpty(), linhas, qMax<qint32>(1, limite), antes, [] { return false; }, nullptr);
    NUMELIO_FUZZ_CHECK(carregado.linhas.size() == conteudo.linhas.size() + novas.size());
    NUMELIO_FUZZ_CHECK(carregado.qtd == (conteudo.qtd == std::numeric_limits<qint32>::max() ? conteudo.qtd
                                                                                             : conteudo.qtd + 1));
    NUMELIO_FUZZ_CHECK(carregado.linhas.mid(novas.size()) == conteudo.linhas);
    return 0;
}
