#include "settings/settings_window_rules.hpp"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <limits>

#include "platform/file_names.hpp"
#include "settings/config_ini.hpp"

namespace numelio::settings {

namespace {

// The character at 1-based `posicao`, or a null character beyond the end of
// the line (which matches nothing).
QChar caractere(const QString& linha, qsizetype posicao) {
    return posicao <= linha.size() ? linha[posicao - 1] : QChar();
}

// The check-box rule: "S"/"s" checks, "N"/"n" unchecks, anything else keeps.
void aplicarCaixa(QChar c, bool& caixa) {
    if (c == u'S' || c == u's') caixa = true;
    else if (c == u'N' || c == u'n') caixa = false;
}

// A whole line as a decimal integer: an optional sign, then digits only, in
// the range of a 32-bit integer. False when it does not read.
bool lerInteiro(const QString& linha, int& valor) {
    qsizetype i = 0;
    bool negativo = false;
    if (!linha.isEmpty() && (linha[0] == u'+' || linha[0] == u'-')) {
        negativo = linha[0] == u'-';
        i = 1;
    }
    if (i >= linha.size()) return false;
    qint64 v = 0;
    for (; i < linha.size(); ++i) {
        const QChar c = linha[i];
        if (c < u'0' || c > u'9') return false;
        v = v * 10 + (c.unicode() - u'0');
        if (v > qint64(std::numeric_limits<int>::max()) + 1) return false;
    }
    if (negativo) v = -v;
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
    valor = int(v);
    return true;
}

int numeroDaLinha(const QString& linha, int seNaoLer, const IntervaloSpin& intervalo) {
    int v = seNaoLer;
    lerInteiro(linha, v);
    return intervalo.limitar(v);
}

const QString NomeEntrada = QStringLiteral("input.txt");
const QString NomeSaida = QStringLiteral("output.txt");
const QString NomeMemoria = QStringLiteral("memory.txt");
const QString NomeUltimo = QStringLiteral("last.txt");

QStringList nomesExternos(bool arquivoCalcAnt, bool arquivoMemoriaRecente) {
    QStringList nomes{NomeEntrada, NomeSaida};
    if (arquivoCalcAnt) nomes << NomeMemoria;
    if (arquivoMemoriaRecente) nomes << NomeUltimo;
    return nomes;
}

}  // namespace

EstadoJanelaConfig LerConfigIniDaJanela(const QList<QByteArray>& linhas) {
    EstadoJanelaConfig e;
    if (linhas.size() < 7) return e;
    auto linha = [&](qsizetype n) { return platform::decode1252(linhas[n - 1]); };

    const QString l1 = linha(1);
    if (l1.size() >= 4) {
        e.SimboloD = CorrigirSimboloD(QString(l1[0]));
        aplicarCaixa(l1[1], e.OcultarD);
        if (QString(l1[2]) != e.SimboloD) e.SimboloA = QString(l1[2]);
        if (e.SimboloA == e.SimboloD) e.SimboloA = e.SimboloD != u"," ? QStringLiteral(",") : QStringLiteral(".");
        if (l1[3] >= u'0' && l1[3] <= u'3') e.Agrupamento = l1[3].unicode() - u'0';
        const QChar zero = caractere(l1, 5);
        if (zero == u'0' || zero == u'1') e.Zero = zero.unicode() - u'0';
    }

    e.CasasD = numeroDaLinha(linha(2), 50, IntervaloCasasD);
    e.TelaCalcAnt = numeroDaLinha(linha(3), 60, IntervaloTelaCalcAnt);
    e.LimparCalcAnt = numeroDaLinha(linha(4), 200, IntervaloLimparCalcAnt);

    const QString l5 = linha(5);
    e.IncCalcAnt = caractere(l5, 1) == u'1' ? 1 : 0;  // "0", a non-digit or a digit naming no item: the first
    aplicarCaixa(caractere(l5, 2), e.ForNumero);
    aplicarCaixa(caractere(l5, 3), e.ForSeparador);
    aplicarCaixa(caractere(l5, 4), e.ForData);
    aplicarCaixa(caractere(l5, 5), e.SalvarCalcAnterior);

    const QString l6 = linha(6);
    aplicarCaixa(caractere(l6, 1), e.ArquivoUsar);
    aplicarCaixa(caractere(l6, 2), e.ArquivoCalcAnt);
    aplicarCaixa(caractere(l6, 3), e.ArquivoMemoriaRecente);

    e.ArquivoCaminho = platform::decodeLocal8Bit(linhas[6]);
    return e;
}

LeituraJanelaConfig CarregarConfigDaJanela(const QString& caminho) {
    LeituraJanelaConfig leitura;
    if (!QFileInfo::exists(caminho)) return leitura;
    QList<QByteArray> linhas;
    leitura.status = platform::readRawLines(caminho, linhas);
    if (leitura.status.ok()) leitura.estado = LerConfigIniDaJanela(linhas);
    return leitura;
}

QString CorrigirSimboloD(const QString& texto) {
    if (texto.size() == 1) {
        for (char16_t recusado : SimbolosDRecusados) {
            if (recusado != 0 && texto[0] == QChar(recusado)) return QStringLiteral(",");
        }
    }
    return texto;
}

QString CorrigirSimboloA(const QString& texto) {
    if (texto.size() == 1 && (texto[0] == u'-' || (texto[0] >= u'0' && texto[0] <= u'9')))
        return QStringLiteral(".");
    return texto;
}

QStringList ItensZero(const QString& simboloD) {
    return {simboloD + QLatin1String("73"), QLatin1String("0") + simboloD + QLatin1String("73")};
}

QStringList ItensAgrupamento(const QString& g) {
    return {QStringLiteral("123456789"), QLatin1String("123") + g + QLatin1String("456") + g + QLatin1String("789"),
            QLatin1String("12") + g + QLatin1String("34") + g + QLatin1String("56") + g + QLatin1String("78"),
            QLatin1String("12") + g + QLatin1String("34") + g + QLatin1String("56") + g + QLatin1String("789")};
}

QList<AvisoSimbolo> AvisosAoMudar(const QString& textoMudado, const QString& textoOutro) {
    QList<AvisoSimbolo> avisos;
    if (textoMudado == textoOutro) avisos << AvisoSimbolo::SimboloIgual;
    if (textoMudado.isEmpty()) avisos << AvisoSimbolo::CampoVazio;
    return avisos;
}

QStringList ArquivosExternos(const QString& pasta, bool arquivoCalcAnt, bool arquivoMemoriaRecente) {
    const QDir dir(pasta);
    QStringList caminhos;
    for (const QString& nome : nomesExternos(arquivoCalcAnt, arquivoMemoriaRecente))
        caminhos << QDir::toNativeSeparators(pasta.isEmpty() ? nome : dir.filePath(nome));
    return caminhos;
}

platform::FileStatus CriarArquivosQueFaltam(const QStringList& caminhos) {
    for (const QString& caminho : caminhos) {
        const QFileInfo info(QDir::fromNativeSeparators(caminho));
        const QString existente = platform::resolveFileName(info.dir(), info.fileName());
        if (QFileInfo::exists(existente)) continue;
        QFile arquivo(existente);
        // NewOnly: a file that appeared meanwhile is left as it is.
        if (!arquivo.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (QFileInfo::exists(existente)) continue;
            return platform::FileStatus::failure(
                QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(existente), arquivo.errorString()));
        }
    }
    return platform::FileStatus::success();
}

TConfiguracao ConfiguracaoDaJanela(const EstadoJanelaConfig& e) {
    auto flag = [](bool b) { return quint8(b ? 1 : 0); };
    auto simbolo = [](const QString& t) { return t.size() == 1 ? t[0] : QChar(); };
    TConfiguracao c;
    // The corrections of the exit handlers hold also for a box the focus has
    // not left yet: the file never gets a symbol the window refuses.
    c.SimboloD = simbolo(CorrigirSimboloD(e.SimboloD));
    c.OcultarD = flag(e.OcultarD);
    c.SimboloA = simbolo(CorrigirSimboloA(e.SimboloA));
    c.Agrupamento = e.Agrupamento >= 0 && e.Agrupamento <= 3 ? quint8(e.Agrupamento) : quint8(1);
    c.Zero = flag(e.Zero != 0);
    c.CasasD = quint16(IntervaloCasasD.limitar(e.CasasD));
    c.TelaCalcAnt = quint8(IntervaloTelaCalcAnt.limitar(e.TelaCalcAnt));
    c.LimparCalcAnt = IntervaloLimparCalcAnt.limitar(e.LimparCalcAnt);
    c.IncCalcAnt = flag(e.IncCalcAnt == 1);
    c.ForNumero = flag(e.ForNumero);
    c.ForSeparador = flag(e.ForSeparador);
    c.ForData = flag(e.ForData);
    c.SalvarCalcAnterior = flag(e.SalvarCalcAnterior);
    c.ArquivoUsar = flag(e.ArquivoUsar);
    c.ArquivoCalcAnt = flag(e.ArquivoCalcAnt);
    c.ArquivoMemoriaRecente = flag(e.ArquivoMemoriaRecente);
    c.ArquivoCaminho = e.ArquivoCaminho;
    return c;
}

platform::FileStatus SalvarConfigDaJanela(const QString& caminho, const EstadoJanelaConfig& estado) {
    QList<QByteArray> existentes;
    if (QFileInfo::exists(caminho)) {
        const platform::FileStatus leitura = platform::readRawLines(caminho, existentes);
        if (!leitura.ok()) return leitura;
    }
    QByteArray bytes;
    const platform::FileStatus montagem = Montar_CONFIG_INI(ConfiguracaoDaJanela(estado), existentes, bytes);
    if (!montagem.ok()) return montagem;
    return platform::writeBytes(caminho, bytes);
}

}  // namespace numelio::settings
