#include "calculator/history_file.hpp"

#include <QFileInfo>
#include <limits>
#include <new>

#include "calculator/history_core.hpp"
#include "platform/file_names.hpp"

namespace numelio::calculator {

namespace {

void avancar(const PosicaoProgresso& progresso, int posicao) {
    if (progresso) progresso(posicao);
}

}  // namespace

QString CaminhoMemoriaTxt(const QDir& pastaDeTrabalho) {
    return platform::resolveFileName(pastaDeTrabalho, NomeMemoriaTxt);
}

qint32 LerContagem(const platform::CompactText& linha) {
    // A count line is short: anything beyond a sign, ten digits and a byte
    // order mark is no count anyway.
    if (linha.size() > 16) return 0;
    if (linha.isNarrow()) return parseHistoryCount(linha.view());
    const QByteArray bytes = linha.wide().toLatin1();
    return parseHistoryCount(std::string_view(bytes.constData(), std::size_t(bytes.size())));
}

ConteudoMemoria LerMemoria(const platform::CompactLines& linhasArquivo) {
    ConteudoMemoria conteudo;
    if (linhasArquivo.isEmpty()) return conteudo;
    conteudo.qtd = LerContagem(linhasArquivo.first());
    conteudo.linhas = linhasArquivo.mid(1);
    return conteudo;
}

platform::CompactLines LinhasMemoria(const ConteudoMemoria& conteudo) {
    platform::CompactLines linhas;
    linhas.reserve(conteudo.linhas.size() + 1);
    linhas.append(platform::CompactText::fromWindows1252(QByteArray::number(conteudo.qtd)));
    linhas.append(conteudo.linhas);
    return linhas;
}

platform::FileStatus LerArquivoMemoria(const QString& caminho, ConteudoMemoria& conteudo) {
    platform::CompactLines linhas;
    const platform::FileStatus status = platform::readCompactLines(caminho, linhas);
    conteudo = status.ok() ? LerMemoria(linhas) : ConteudoMemoria{};
    return status;
}

platform::FileStatus GravarArquivoMemoria(const QString& caminho, const ConteudoMemoria& conteudo) {
    return platform::writeCompactLines(caminho, LinhasMemoria(conteudo));
}

void HistoricoAntesDaCarga::registrar(const platform::CompactLines& linhas, const EntradaHistorico& entrada,
                                      const settings::TConfiguracao& config,
                                      const localisation::TextosPrincipal& textos) {
    if (concluida_) return;
    EntradaAntesDaCarga registro;
    registro.linhas = linhas;
    registro.incCalcAnt = config.IncCalcAnt == 1 ? 1 : 0;
    registro.txtNumero = textos.TxtNumero;
    if (config.ForNumero != 0)
        registro.linhaNumero = linhas.indexOf(platform::CompactText(textos.TxtNumero + QString::number(entrada.numero)));
    entradas_.append(std::move(registro));
}

void HistoricoAntesDaCarga::limpar() {
    if (concluida_) return;
    entradas_.clear();
    limpo_ = true;
}

void HistoricoAntesDaCarga::concluir(bool falhou) {
    concluida_ = true;
    falhou_ = falhou;
    entradas_.clear();
}

ConteudoMemoria JuntarEntradasAntesDaCarga(const ConteudoMemoria& carregado,
                                           const QList<EntradaAntesDaCarga>& entradas) {
    ConteudoMemoria resultado = carregado;
    History box;
    box.definir(carregado.linhas, carregado.qtd);
    for (const EntradaAntesDaCarga& entrada : entradas) {
        resultado.qtd = nextHistoryNumber(resultado.qtd);
        platform::CompactLines linhas = entrada.linhas;
        if (entrada.linhaNumero >= 0 && entrada.linhaNumero < linhas.size())
            linhas[entrada.linhaNumero] = platform::CompactText(entrada.txtNumero + QString::number(resultado.qtd));
        box.adicionar(linhas, entrada.incCalcAnt);
    }
    resultado.linhas = box.linhas();
    return resultado;
}

ConteudoMemoria DecidirCargaMemoria(bool existe, const platform::CompactLines& linhasArquivo, qint32 limparCalcAnt,
                                    const HistoricoAntesDaCarga& antes, const PerguntaLimite& perguntar,
                                    const PosicaoProgresso& progresso) {
    avancar(progresso, 20);
    ConteudoMemoria carregado;
    if (antes.limpoAntesDaCarga()) {
        // Cleared before the load: the stored history would have been cleared too.
    } else if (existe) {
        avancar(progresso, 50);
        if (!linhasArquivo.isEmpty()) {
            avancar(progresso, 80);
            carregado = LerMemoria(linhasArquivo);
            if (carregado.qtd >= limparCalcAnt) {
                avancar(progresso, 90);
                if (perguntar && perguntar()) carregado = ConteudoMemoria{};
            }
        } else {
            avancar(progresso, 60);
        }
    } else {
        avancar(progresso, 80);
    }
    return JuntarEntradasAntesDaCarga(carregado, antes.entradas());
}

CargaMemoria MemoriaDeCalcCarregar(const QString& caminho, qint32 limparCalcAnt, HistoricoAntesDaCarga& antes,
                                   const PerguntaLimite& perguntar, const PosicaoProgresso& progresso) {
    CargaMemoria carga;
    try {
        const bool existe = !antes.limpoAntesDaCarga() && QFileInfo::exists(caminho);
        platform::CompactLines linhas;
        if (existe) {
            carga.status = platform::readCompactLines(caminho, linhas);
            if (!carga.status.ok()) {
                antes.concluir(true);
                return carga;
            }
        }
        carga.historico = DecidirCargaMemoria(existe, linhas, limparCalcAnt, antes, perguntar, progresso);
    } catch (const std::bad_alloc&) {
        // Read, but not joined to this run's entries: as failed as a file that
        // could not be read, so the close does not write over it.
        carga = CargaMemoria{};
        carga.status = platform::FileStatus::failure(
            QStringLiteral("\"%1\": there is not enough memory to load this history; the file was left as it is")
                .arg(caminho));
        antes.concluir(true);
        return carga;
    }
    antes.concluir(false);
    return carga;
}

bool DeveSalvarMemoria(const settings::TConfiguracao& config, bool executouModoSilencioso,
                       const HistoricoAntesDaCarga& antes) {
    return config.SalvarCalcAnterior == 0 && !executouModoSilencioso && !antes.cargaFalhou();
}

DescargaMemoria MemoriaDeCalcDescarregar(const QString& caminho, const settings::TConfiguracao& config,
                                         bool executouModoSilencioso, HistoricoAntesDaCarga& antes,
                                         const ConteudoMemoria& box, const PosicaoProgresso& progresso) {
    DescargaMemoria descarga;
    if (!DeveSalvarMemoria(config, executouModoSilencioso, antes)) return descarga;
    descarga.historico = box;
    if (antes.pendente()) {
        // Closing before the load: keep the stored history under the new entries.
        const CargaMemoria carga = MemoriaDeCalcCarregar(
            caminho, config.LimparCalcAnt, antes, [] { return false; }, nullptr);
        if (!carga.status.ok()) {
            descarga.status = carga.status;
            return descarga;
        }
        descarga.historico = carga.historico;
    }
    avancar(progresso, 20);
    descarga.status = GravarArquivoMemoria(caminho, descarga.historico);
    descarga.salvou = descarga.status.ok();
    return descarga;
}

}  // namespace numelio::calculator
