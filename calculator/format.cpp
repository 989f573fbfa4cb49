#include "calculator/format.hpp"

#include <string>

#include "calculator/number_format.hpp"

namespace numelio::calculator {

namespace {

// Marks that stand for the symbols while the byte formatter works on a text
// whose symbols are not ASCII; they are put back afterwards.
constexpr char MarcaDecimal = '\x01';
constexpr char MarcaGrupo = '\x02';

bool ascii(QChar c) { return c.unicode() > 0 && c.unicode() < 0x80; }

NumberFormat formatoDe(const settings::TConfiguracao& config) {
    NumberFormat f;
    f.agrupamento = config.Agrupamento;
    f.zero = config.Zero;
    f.ocultarD = config.OcultarD;
    f.casasD = config.CasasD;
    f.simboloD = ascii(config.SimboloD) ? char(config.SimboloD.unicode()) : MarcaDecimal;
    f.simboloA = ascii(config.SimboloA) ? char(config.SimboloA.unicode()) : MarcaGrupo;
    return f;
}

}  // namespace

QString FormatNumero(QStringView texto, const settings::TConfiguracao& config, QString& sinalNumero) {
    // Only digits, "-" and the decimal symbol matter: every other character
    // becomes a blank, the decimal symbol a ",", whatever it is.
    NumberFormat formato = formatoDe(config);
    formato.simboloD = ',';
    std::string bytes(std::size_t(texto.size()), ' ');
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto[i];
        if (c == config.SimboloD)
            bytes[std::size_t(i)] = ',';
        else if ((c >= u'0' && c <= u'9') || c == u'-')
            bytes[std::size_t(i)] = char(c.unicode());
    }
    std::string magnitude;
    const bool negativo = formatNumero(bytes, formato, magnitude);
    sinalNumero = negativo ? QStringLiteral("-") : QString();
    return QString::fromLatin1(magnitude.data(), qsizetype(magnitude.size()));
}

QString FormatExibicao(QStringView valor, const settings::TConfiguracao& config,
                       ContadoresDigitos& contadores) {
    // The value is engine text (ASCII); anything else becomes a blank.
    std::string bytes(std::size_t(valor.size()), ' ');
    for (qsizetype i = 0; i < valor.size(); ++i)
        if (ascii(valor[i])) bytes[std::size_t(i)] = char(valor[i].unicode());
    const NumberFormat formato = formatoDe(config);
    std::string saida;
    DigitCounts counts;
    formatExibicao(bytes, formato, saida, &counts);
    contadores.inteiro = qsizetype(counts.inteiro);
    contadores.decimal = qsizetype(counts.decimal);
    QString texto = QString::fromLatin1(saida.data(), qsizetype(saida.size()));
    if (formato.simboloD == MarcaDecimal) texto.replace(QChar(MarcaDecimal), config.SimboloD);
    if (formato.simboloA == MarcaGrupo) texto.replace(QChar(MarcaGrupo), config.SimboloA);
    return texto;
}

}  // namespace numelio::calculator
