#include "settings/config_ini.hpp"

#include <QFileInfo>

#include <initializer_list>

#include "platform/file_names.hpp"

namespace numelio::settings {

namespace {

bool ehDigito(QChar c) { return c >= u'0' && c <= u'9'; }

// A symbol the reader refuses: a digit or the minus sign, which entry and
// display give a meaning of their own.
bool simboloRecusado(QChar c) { return ehDigito(c) || c == u'-'; }

bool letraSim(QChar c) { return c == u'S' || c == u's'; }
bool letraNao(QChar c) { return c == u'N' || c == u'n'; }

// A line of plain decimal digits (leading zeros allowed; no sign, no blanks)
// whose value lies in [minimo, maximo].
bool lerInteiro(const QString& linha, qint64 minimo, qint64 maximo, qint64& valor) {
    if (linha.isEmpty()) return false;
    qint64 v = 0;
    for (QChar c : linha) {
        if (!ehDigito(c)) return false;
        v = v * 10 + (c.unicode() - u'0');
        if (v > maximo) return false;  // also keeps long digit runs from overflowing
    }
    if (v < minimo) return false;
    valor = v;
    return true;
}

QByteArray bytesDe(std::initializer_list<char> caracteres) {
    return QByteArray(caracteres.begin(), qsizetype(caracteres.size()));
}

char sn(quint8 flag) { return flag != 0 ? 'S' : 'N'; }
char umZero(quint8 flag) { return flag != 0 ? '1' : '0'; }

// A symbol as the single Windows-1252 byte line 1 needs, or none.
bool byteDoSimbolo(QChar simbolo, char& byte) {
    if (simbolo.isNull() || simbolo == u'\r' || simbolo == u'\n') return false;
    bool ok = true;
    const QByteArray b = platform::encode1252(QStringView(&simbolo, 1), &ok);
    if (!ok || b.size() != 1) return false;
    byte = b[0];
    return true;
}

}  // namespace

QString CaminhoConfigIni(const QDir& pastaDeTrabalho) {
    return platform::resolveFileName(pastaDeTrabalho, NomeConfigIni);
}

TConfiguracao LerConfigIni(const QList<QByteArray>& linhas) {
    TConfiguracao c;  // step 1: every field at its default
    auto linha = [&](qsizetype n) { return platform::decode1252(linhas[n - 1]); };
    const qsizetype total = linhas.size();

    if (total >= 1) {
        const QString l = linha(1);
        if (l.size() >= 5) {
            c.SimboloD = simboloRecusado(l[0]) ? QChar(u',') : l[0];
            if (letraNao(l[1])) c.OcultarD = 0;
            c.SimboloA = simboloRecusado(l[2]) ? QChar(u'.') : l[2];
            if (c.SimboloA == c.SimboloD) c.SimboloA = c.SimboloD != u',' ? QChar(u',') : QChar(u'.');
            if (l[3] >= u'0' && l[3] <= u'3') c.Agrupamento = quint8(l[3].unicode() - u'0');
            if (l[4] == u'0') c.Zero = 0;
        }
    }
    qint64 v = 0;
    if (total >= 2 && lerInteiro(linha(2), 1, 65535, v)) c.CasasD = quint16(v);
    if (total >= 3 && lerInteiro(linha(3), 0, 90, v)) c.TelaCalcAnt = quint8(v);
    if (total >= 4 && lerInteiro(linha(4), 1, 10000000, v)) c.LimparCalcAnt = qint32(v);
    if (total >= 5) {
        const QString l = linha(5);
        if (l.size() >= 5) {
            if (l[0] == u'1') c.IncCalcAnt = 1;
            if (letraNao(l[1])) c.ForNumero = 0;
            if (letraNao(l[2])) c.ForSeparador = 0;
            if (letraSim(l[3])) c.ForData = 1;
            if (letraNao(l[4])) c.SalvarCalcAnterior = 0;
        }
    }
    if (total >= 6) {
        const QString l = linha(6);
        if (l.size() >= 3) {
            if (letraSim(l[0])) c.ArquivoUsar = 1;
            if (letraSim(l[1])) c.ArquivoCalcAnt = 1;
            if (letraSim(l[2])) c.ArquivoMemoriaRecente = 1;
        }
    }
    if (total >= 7) c.ArquivoCaminho = platform::decodeLocal8Bit(linhas[6]);
    return c;
}

CargaConfigIni Carregar_CONFIG_INI(const QString& caminho) {
    CargaConfigIni carga;
    if (!QFileInfo::exists(caminho)) return carga;
    QList<QByteArray> linhas;
    carga.status = platform::readRawLines(caminho, linhas);
    if (carga.status.ok()) carga.config = LerConfigIni(linhas);
    return carga;
}

platform::FileStatus Montar_CONFIG_INI(const TConfiguracao& valores,
                                       const QList<QByteArray>& linhasExistentes, QByteArray& bytes) {
    bytes.clear();
    if (valores.ArquivoCaminho.contains(u'\r') || valores.ArquivoCaminho.contains(u'\n'))
        return platform::FileStatus::failure(QStringLiteral("The folder of the external files holds a line break."));
    bool caminhoOk = true;
    const QByteArray caminho = platform::encodeLocal8Bit(valores.ArquivoCaminho, &caminhoOk);
    if (!caminhoOk)
        return platform::FileStatus::failure(
            QStringLiteral("The folder of the external files holds a character this system cannot store."));

    char simboloD = ',', simboloA = '.';
    byteDoSimbolo(valores.SimboloD, simboloD);
    byteDoSimbolo(valores.SimboloA, simboloA);
    if (simboloD == simboloA) {
        simboloD = ',';
        simboloA = '.';
    }
    const char agrupamento = valores.Agrupamento <= 3 ? char('0' + valores.Agrupamento) : '1';

    QList<QByteArray> linhas = linhasExistentes;
    while (linhas.size() < 7) linhas.append(QByteArray());
    linhas[0] = bytesDe({simboloD, sn(valores.OcultarD), simboloA, agrupamento, umZero(valores.Zero)});
    linhas[1] = QByteArray::number(valores.CasasD);
    linhas[2] = QByteArray::number(valores.TelaCalcAnt);
    linhas[3] = QByteArray::number(valores.LimparCalcAnt);
    linhas[4] = bytesDe({umZero(valores.IncCalcAnt), sn(valores.ForNumero), sn(valores.ForSeparador),
                            sn(valores.ForData), sn(valores.SalvarCalcAnterior)});
    linhas[5] = bytesDe({sn(valores.ArquivoUsar), sn(valores.ArquivoCalcAnt), sn(valores.ArquivoMemoriaRecente)});
    linhas[6] = caminho;
    bytes = platform::joinLines(linhas);
    return platform::FileStatus::success();
}

platform::FileStatus Salvar_CONFIG_INI(const QString& caminho, const TConfiguracao& valores) {
    QList<QByteArray> existentes;
    if (QFileInfo::exists(caminho)) {
        const platform::FileStatus leitura = platform::readRawLines(caminho, existentes);
        if (!leitura.ok()) return leitura;
    }
    QByteArray bytes;
    const platform::FileStatus montagem = Montar_CONFIG_INI(valores, existentes, bytes);
    if (!montagem.ok()) return montagem;
    return platform::writeBytes(caminho, bytes);
}

}  // namespace numelio::settings
