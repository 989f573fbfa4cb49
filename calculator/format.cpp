#include "calculator/format.hpp"

#include <algorithm>
#include <string>

#include "calculator/number_format.hpp"
#include "engine/cancellation.hpp"

namespace numelio::calculator {

namespace {

// Marks that stand for the symbols while the byte formatter works on a text
// whose symbols are not ASCII; they are put back afterwards.
constexpr char MarcaDecimal = '\x01';
constexpr char MarcaGrupo = '\x02';

// A pass over a long text is cut into pieces of this many characters (a few
// milliseconds each), with a cancellation point after each.
constexpr qsizetype CancelStride = qsizetype(1) << 22;

// QString::fromLatin1, piece by piece with a cancellation point after each.
QString widened(std::string_view bytes) {
    QString text(qsizetype(bytes.size()), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    for (std::size_t piece = 0; piece < bytes.size(); piece += std::size_t(CancelStride)) {
        const std::size_t end = std::min(bytes.size(), piece + std::size_t(CancelStride));
        for (std::size_t i = piece; i < end; ++i)
            out[i] = static_cast<unsigned char>(bytes[i]);
        engine::checkpoint();
    }
    return text;
}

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
    // A step of big numbers can be cancelled between the passes over the
    // text (engine/cancellation.hpp); outside a step these do nothing.
    std::string magnitude;
    const bool negativo = formatNumero(bytes, formato, magnitude);
    engine::checkpoint();
    sinalNumero = negativo ? QStringLiteral("-") : QString();
    return widened(magnitude);
}

namespace {

// The display text of `magnitude` with a minus in front when `negativo`
// (formatExibicao puts the minus of a signed value first in the same way).
// The bytes are formatted into one buffer kept for the next call, so that a
// number of millions of digits does not take fresh memory each time; a buffer
// grown past BufferKeptBytes is given back.
QString exibirBytes(bool negativo, std::string_view magnitude, const settings::TConfiguracao& config,
                    ContadoresDigitos& contadores) {
    constexpr std::size_t BufferKeptBytes = std::size_t(16) << 20;
    thread_local std::string saida;
    saida.clear();
    if (negativo) saida.push_back('-');
    const NumberFormat formato = formatoDe(config);
    DigitCounts counts;
    formatExibicao(magnitude, formato, saida, &counts);
    contadores.inteiro = qsizetype(counts.inteiro);
    contadores.decimal = qsizetype(counts.decimal);
    engine::checkpoint();
    QString texto = widened(saida);
    if (saida.capacity() > BufferKeptBytes) std::string().swap(saida);
    if (formato.simboloD == MarcaDecimal) texto.replace(QChar(MarcaDecimal), config.SimboloD);
    if (formato.simboloA == MarcaGrupo) texto.replace(QChar(MarcaGrupo), config.SimboloA);
    return texto;
}

}  // namespace

QString FormatExibicao(std::string_view valor, const settings::TConfiguracao& config,
                       ContadoresDigitos& contadores) {
    const bool negativo = !valor.empty() && valor.front() == '-';
    if (negativo) valor.remove_prefix(1);
    return exibirBytes(negativo, valor, config, contadores);
}

QString FormatExibicao(QStringView sinal, std::string_view magnitude, const settings::TConfiguracao& config,
                       ContadoresDigitos& contadores) {
    return exibirBytes(sinal == u"-", magnitude, config, contadores);
}

QString FormatExibicao(QStringView valor, const settings::TConfiguracao& config,
                       ContadoresDigitos& contadores) {
    // The value is engine text (ASCII); anything else becomes a blank. A plain
    // loop over the code units, which the compiler vectorises.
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
    return FormatExibicao(std::string_view(bytes), config, contadores);
}

}  // namespace numelio::calculator
