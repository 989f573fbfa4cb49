#include "calculator/format.hpp"

#include <algorithm>
#include <QByteArray>
#include <string>

#include "calculator/number_format.hpp"
#include "engine/cancellation.hpp"

namespace numelio::calculator {

namespace {

// Marks that stand for the symbols while the byte formatter works on a text
// whose symbols have no Windows-1252 byte; they are put back afterwards.
constexpr char MarcaDecimal = '\x01';
constexpr char MarcaGrupo = '\x02';

// A pass over a long text is cut into pieces of this many characters (a few
// milliseconds each), with a cancellation point after each.
constexpr qsizetype CancelStride = qsizetype(1) << 22;

// The symbol's byte, or `marca` when it has none (the NUL character included,
// which the byte formatter cannot tell from a mark).
char byteDoSimbolo(QChar c, char marca) {
    const int b = platform::encode1252Char(c.unicode());
    return b > 0 ? char(b) : marca;
}

NumberFormat formatoDe(const settings::TConfiguracao& config) {
    NumberFormat f;
    f.agrupamento = config.Agrupamento;
    f.zero = config.Zero;
    f.ocultarD = config.OcultarD;
    f.casasD = config.CasasD;
    f.simboloD = byteDoSimbolo(config.SimboloD, MarcaDecimal);
    f.simboloA = byteDoSimbolo(config.SimboloA, MarcaGrupo);
    return f;
}

// FormatNumero of any UTF-16 text: only digits, "-" and the decimal symbol
// matter; every other character becomes a blank, the decimal symbol a ",".
platform::CompactText numeroDeTexto(QStringView texto, const settings::TConfiguracao& config, QString& sinalNumero) {
    NumberFormat formato = formatoDe(config);
    formato.simboloD = ',';
    std::string bytes(std::size_t(texto.size()), ' ');
    for (qsizetype piece = 0; piece < texto.size(); piece += CancelStride) {
        const qsizetype end = std::min(texto.size(), piece + CancelStride);
        for (qsizetype i = piece; i < end; ++i) {
            const QChar c = texto[i];
            if (c == config.SimboloD)
                bytes[std::size_t(i)] = ',';
            else if ((c >= u'0' && c <= u'9') || c == u'-')
                bytes[std::size_t(i)] = char(c.unicode());
        }
        engine::checkpoint();
    }
    QByteArray magnitude(qsizetype(formatNumeroCapacity(bytes)), Qt::Uninitialized);
    bool negativo = false;
    magnitude.truncate(qsizetype(formatNumeroInto(bytes, formato, magnitude.data(), negativo)));
    sinalNumero = negativo ? QStringLiteral("-") : QString();
    return platform::CompactText::fromWindows1252(std::move(magnitude));
}

}  // namespace

platform::CompactText FormatNumero(const platform::CompactText& texto, const settings::TConfiguracao& config,
                                   QString& sinalNumero) {
    const NumberFormat formato = formatoDe(config);
    if (!texto.isNarrow() || formato.simboloD == MarcaDecimal) return numeroDeTexto(texto.toString(), config, sinalNumero);
    // One byte per character: the bytes are read where they are. Only digits,
    // a leading "-" and the decimal symbol's byte count there, as above.
    const std::string_view bytes = texto.view();
    QByteArray magnitude(qsizetype(formatNumeroCapacity(bytes)), Qt::Uninitialized);
    bool negativo = false;
    magnitude.truncate(qsizetype(formatNumeroInto(bytes, formato, magnitude.data(), negativo)));
    sinalNumero = negativo ? QStringLiteral("-") : QString();
    return platform::CompactText::fromWindows1252(std::move(magnitude));
}

QString FormatNumero(QStringView texto, const settings::TConfiguracao& config, QString& sinalNumero) {
    return FormatNumero(platform::CompactText(texto), config, sinalNumero).toString();
}

QString FormatNumero(const QString& texto, const settings::TConfiguracao& config, QString& sinalNumero) {
    return FormatNumero(platform::CompactText(texto), config, sinalNumero).toString();
}

namespace {

// The display text of `magnitude` with a minus in front when `negativo`
// (formatExibicao puts the minus of a signed value first in the same way),
// written once into the bytes of the result.
platform::CompactText exibirBytes(bool negativo, std::string_view magnitude, const settings::TConfiguracao& config,
                                  ContadoresDigitos& contadores) {
    const NumberFormat formato = formatoDe(config);
    QByteArray saida(qsizetype(formatExibicaoCapacity(magnitude, formato) + 1), Qt::Uninitialized);
    char* destino = saida.data();
    if (negativo) *destino++ = '-';
    DigitCounts counts;
    destino += formatExibicaoInto(magnitude, formato, destino, &counts);
    saida.truncate(qsizetype(destino - saida.constData()));
    contadores.inteiro = qsizetype(counts.inteiro);
    contadores.decimal = qsizetype(counts.decimal);
    if (formato.simboloD != MarcaDecimal && formato.simboloA != MarcaGrupo)
        return platform::CompactText::fromWindows1252(std::move(saida));
    QString texto = platform::decode1252(saida);
    if (formato.simboloD == MarcaDecimal) texto.replace(QChar(MarcaDecimal), config.SimboloD);
    if (formato.simboloA == MarcaGrupo) texto.replace(QChar(MarcaGrupo), config.SimboloA);
    return platform::CompactText(texto);
}

}  // namespace

platform::CompactText FormatExibicao(std::string_view valor, const settings::TConfiguracao& config,
                                     ContadoresDigitos& contadores) {
    const bool negativo = !valor.empty() && valor.front() == '-';
    if (negativo) valor.remove_prefix(1);
    return exibirBytes(negativo, valor, config, contadores);
}

platform::CompactText FormatExibicao(QStringView sinal, std::string_view magnitude,
                                     const settings::TConfiguracao& config, ContadoresDigitos& contadores) {
    return exibirBytes(sinal == u"-", magnitude, config, contadores);
}

QString FormatExibicao(QStringView valor, const settings::TConfiguracao& config, ContadoresDigitos& contadores) {
    // The value is engine text (ASCII); anything else becomes a blank.
    std::string bytes(std::size_t(valor.size()), ' ');
    const char16_t* origem = valor.utf16();
    char* destino = bytes.data();
    for (qsizetype piece = 0; piece < valor.size(); piece += CancelStride) {
        const qsizetype end = std::min(valor.size(), piece + CancelStride);
        for (qsizetype i = piece; i < end; ++i) {
            const char16_t c = origem[i];
            destino[i] = c > 0 && c < 0x80 ? char(c) : ' ';
        }
        engine::checkpoint();
    }
    return FormatExibicao(std::string_view(bytes), config, contadores).toString();
}

}  // namespace numelio::calculator
