#include "settings/config_ini.hpp"

#include <QFileInfo>

#include <initializer_list>
#include <string_view>
#include <vector>

#include "platform/file_names.hpp"
#include "settings/config_ini_core.hpp"

namespace numelio::settings {

namespace {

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
    std::vector<std::string_view> vistas;
    vistas.reserve(std::size_t(linhas.size()));
    for (const QByteArray& l : linhas) vistas.emplace_back(l.constData(), std::size_t(l.size()));
    const ConfigIniValues v = parseConfigIniLines(vistas);

    TConfiguracao c;
    const char simbolos[2] = {v.SimboloD, v.SimboloA};
    const QString decodificados = platform::decode1252(QByteArrayView(simbolos, 2));
    c.SimboloD = decodificados[0];
    c.SimboloA = decodificados[1];
    c.OcultarD = v.OcultarD;
    c.Agrupamento = v.Agrupamento;
    c.Zero = v.Zero;
    c.CasasD = v.CasasD;
    c.TelaCalcAnt = v.TelaCalcAnt;
    c.LimparCalcAnt = v.LimparCalcAnt;
    c.IncCalcAnt = v.IncCalcAnt;
    c.ForNumero = v.ForNumero;
    c.ForSeparador = v.ForSeparador;
    c.ForData = v.ForData;
    c.SalvarCalcAnterior = v.SalvarCalcAnterior;
    c.ArquivoUsar = v.ArquivoUsar;
    c.ArquivoCalcAnt = v.ArquivoCalcAnt;
    c.ArquivoMemoriaRecente = v.ArquivoMemoriaRecente;
    c.ArquivoCaminho = platform::decodeLocal8Bit(QByteArrayView(v.ArquivoCaminho.data(), qsizetype(v.ArquivoCaminho.size())));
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
