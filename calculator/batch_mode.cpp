#include "calculator/batch_mode.hpp"

#include <QDir>
#include <QFileInfo>
#include <string>

#include "calculator/format.hpp"
#include "calculator/history.hpp"
#include "calculator/history_file.hpp"
#include "engine/operations.hpp"
#include "platform/file_names.hpp"

namespace numelio::calculator {

namespace {

using OperacaoBinaria = engine::OpResult (*)(std::string_view, std::string_view, std::string_view,
                                             std::string_view, unsigned);

OperacaoBinaria operacaoDoCodigo(QChar codigo) {
    switch (codigo.unicode()) {
    case u'+': return engine::OpSomar;
    case u'-': return engine::OpSubtrair;
    case u'*': return engine::OpMultiplicar;
    case u'/': return engine::OpDividir;
    case u'\\': return engine::OpDiv;
    case u'|': return engine::OpResto;
    default: return nullptr;
    }
}

QString textoDe(const engine::OpResult& r) { return QString::fromStdString(r.valor); }

QString exibir(const QString& sinal, const QString& valor, const settings::TConfiguracao& config) {
    ContadoresDigitos contadores;
    return FormatExibicao(QString(sinal + valor), config, contadores);
}

QString linha(const QStringList& linhas, qsizetype indice) {
    return indice < linhas.size() ? linhas[indice] : QString();
}

}  // namespace

CalculoSilencioso CalcularEntradaSilenciosa(const QStringList& linhasEntrada, const settings::TConfiguracao& config,
                                            const localisation::TextosPrincipal& textos,
                                            const QString& remainCaption, const QDateTime& agora) {
    QString sinalA, sinalB;
    const QString valorA = FormatNumero(linha(linhasEntrada, 0), config, sinalA);
    const QString linhaOperador = linha(linhasEntrada, 1);
    const QChar codigo = linhaOperador.isEmpty() ? QChar() : linhaOperador[0];
    QString valorB = FormatNumero(linha(linhasEntrada, 2), config, sinalB);
    const QString linhaPercentual = linha(linhasEntrada, 3);
    const bool percentual = !linhaPercentual.isEmpty() && linhaPercentual[0] == u'%';

    const unsigned casas = config.CasasD;
    const std::string a = valorA.toStdString();
    const OperacaoBinaria operacao = operacaoDoCodigo(codigo);
    const bool raiz = codigo == u'R' || codigo == u'r';

    CalculoSilencioso calculo;
    if (operacao == nullptr && !raiz) {
        calculo.resultado = QString::fromLatin1(engine::TextoErro.data(), qsizetype(engine::TextoErro.size()));
        calculo.entrada = {calculo.resultado};
        return calculo;
    }

    EntradaHistorico entrada;
    entrada.data = agora;
    if (raiz) {
        calculo.resultado =
            exibir(QString(), textoDe(engine::OpRaizQuadrada(sinalA.toStdString(), a, casas)), config);
    } else {
        if (percentual) {
            // The keypad's percent rule: A + B % adds B per cent of A's
            // magnitude; A × B % multiplies by B / 100. Signs stay as typed.
            valorB = textoDe(engine::OpDividir("", valorB.toStdString(), "", "100,0", casas));
            if (codigo == u'+' || codigo == u'-')
                valorB = textoDe(engine::OpMultiplicar("", a, "", valorB.toStdString(), casas));
        }
        calculo.resultado = exibir(
            QString(),
            textoDe(operacao(sinalA.toStdString(), a, sinalB.toStdString(), valorB.toStdString(), casas)),
            config);
        entrada.operacao = QString(codigo);
        entrada.operandoB = exibir(sinalB, valorB, config);
    }
    entrada.operandoA = exibir(sinalA, valorA, config);
    entrada.resultado = calculo.resultado;

    // The entry as the history writes it, without its number and separator.
    settings::TConfiguracao semNumero = config;
    semNumero.ForNumero = 0;
    semNumero.ForSeparador = 0;
    calculo.entrada = LinhasDaEntrada(entrada, semNumero, textos, remainCaption);
    return calculo;
}

ResultadoModoSilencioso Modo_Silencioso(const settings::TConfiguracao& config,
                                        const localisation::TextosPrincipal& textos,
                                        const QString& remainCaption,
                                        const std::function<QDateTime()>& relogio) {
    ResultadoModoSilencioso resultado;
    if (config.ArquivoUsar == 0) return resultado;

    const QDir pasta(config.ArquivoCaminho);
    const QString caminhoEntrada = platform::resolveFileName(pasta, NomeArquivoEntrada);
    if (!QFileInfo::exists(caminhoEntrada)) return resultado;
    QStringList linhasEntrada;
    resultado.status = platform::readLines(caminhoEntrada, linhasEntrada);
    if (!resultado.status.ok()) {
        // A calculation may be waiting in a file that cannot be read: report
        // it rather than start the window as if nothing were asked.
        resultado.executou = true;
        return resultado;
    }
    if (linhasEntrada.isEmpty()) return resultado;
    resultado.executou = true;

    const CalculoSilencioso calculo =
        CalcularEntradaSilenciosa(linhasEntrada, config, textos, remainCaption,
                                  relogio ? relogio() : QDateTime::currentDateTime());

    if (config.ArquivoMemoriaRecente != 0) {
        resultado.status =
            platform::writeLines(platform::resolveFileName(pasta, NomeArquivoUltimo), calculo.entrada);
        if (!resultado.status.ok()) return resultado;
    }

    if (config.ArquivoCalcAnt != 0) {
        const QString caminhoMemoria = platform::resolveFileName(pasta, NomeArquivoMemoria);
        ConteudoMemoria anterior;
        if (QFileInfo::exists(caminhoMemoria)) {
            resultado.status = LerArquivoMemoria(caminhoMemoria, anterior);
            if (!resultado.status.ok()) return resultado;
            if (anterior.qtd >= config.LimparCalcAnt) anterior = ConteudoMemoria{};
        }
        ConteudoMemoria novo;
        novo.qtd = anterior.qtd + 1;
        QStringList entrada = calculo.entrada;
        if (config.ForNumero != 0) entrada.prepend(textos.TxtNumero + QString::number(novo.qtd));
        const QStringList separador =
            config.ForSeparador != 0 ? QStringList{LinhaSeparadora()} : QStringList{};
        novo.linhas = config.IncCalcAnt == 1 ? anterior.linhas + separador + entrada
                                             : entrada + separador + anterior.linhas;
        resultado.status = GravarArquivoMemoria(caminhoMemoria, novo);
        if (!resultado.status.ok()) return resultado;
    }

    resultado.status =
        platform::writeLines(platform::resolveFileName(pasta, NomeArquivoSaida), {calculo.resultado});
    if (!resultado.status.ok()) return resultado;

    // Only now that the result is out may the calculation be dropped.
    resultado.status = platform::writeLines(caminhoEntrada, {});
    return resultado;
}

}  // namespace numelio::calculator
