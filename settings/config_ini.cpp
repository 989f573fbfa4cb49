/*
 * Converts between the raw lines of CONFIG.INI and the TConfiguracao record. Loading goes from
 * readRawLines through ReadConfigIni, which leaves every check to parseConfigIniLines and then
 * only decodes and copies fields. Saving reads the old file first, lets Build_CONFIG_INI overwrite
 * its first seven lines in memory, and writes the joined bytes only when both steps succeeded.
 */
#include "settings/config_ini.hpp"

#include <QFileInfo>

#include <initializer_list>
#include <string_view>
#include <vector>

#include "platform/file_names.hpp"
#include "settings/config_ini_core.hpp"

namespace numelio::settings {

namespace {

QByteArray bytesOf(std::initializer_list<char> characters) {
    return QByteArray(characters.begin(), qsizetype(characters.size()));
}

char sn(quint8 flag) { return flag != 0 ? 'S' : 'N'; }
char oneZero(quint8 flag) { return flag != 0 ? '1' : '0'; }

// A symbol as the single Windows-1252 byte line 1 needs, or none.
bool symbolByte(QChar symbol, char& byte) {
    if (symbol.isNull() || symbol == u'\r' || symbol == u'\n') return false;
    bool ok = true;
    const QByteArray b = platform::encode1252(QStringView(&symbol, 1), &ok);
    if (!ok || b.size() != 1) return false;
    byte = b[0];
    return true;
}

}  // namespace

// Loading and saving must both start from this path, or a differently cased name could lead them
// to two files.
QString ConfigIniPath(const QDir& workingFolder) {
    return platform::resolveFileName(workingFolder, ConfigIniName);
}

TConfiguracao ReadConfigIni(const QList<QByteArray>& lines) {
    // The views borrow the buffers of `lines`, so they must not outlive it; the parsed values hold
    // their own copies.
    std::vector<std::string_view> seen;
    seen.reserve(std::size_t(lines.size()));
    for (const QByteArray& l : lines) seen.emplace_back(l.constData(), std::size_t(l.size()));
    const ConfigIniValues v = parseConfigIniLines(seen);

    TConfiguracao c;
    // Windows-1252 gives one character per byte, so index 0 is the decimal symbol and index 1 the
    // grouping symbol.
    const char symbols[2] = {v.SimboloD, v.SimboloA};
    const QString decodedLines = platform::decode1252(QByteArrayView(symbols, 2));
    c.SimboloD = decodedLines[0];
    c.SimboloA = decodedLines[1];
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

ConfigIniLoad Carregar_CONFIG_INI(const QString& path) {
    ConfigIniLoad load;
    if (!QFileInfo::exists(path)) return load;
    QList<QByteArray> lines;
    load.status = platform::readRawLines(path, lines);
    if (load.status.ok()) load.config = ReadConfigIni(lines);
    return load;
}

platform::FileStatus Build_CONFIG_INI(const TConfiguracao& values,
                                       const QList<QByteArray>& existingLines, QByteArray& bytes) {
    // Cleared before the checks, so a failure hands back no bytes from an earlier call.
    bytes.clear();
    // A break inside the path would turn its remainder into an eighth line, which later saves
    // would keep as an extra line.
    if (values.ArquivoCaminho.contains(u'\r') || values.ArquivoCaminho.contains(u'\n'))
        return platform::FileStatus::failure(QStringLiteral("The folder of the external files holds a line break."));
    bool pathOk = true;
    const QByteArray path = platform::encodeLocal8Bit(values.ArquivoCaminho, &pathOk);
    if (!pathOk)
        return platform::FileStatus::failure(
            QStringLiteral("The folder of the external files holds a character this system cannot store."));

    // symbolByte leaves its output untouched when it refuses a symbol, so these initial values
    // serve as the fallbacks and its result can be ignored.
    char simboloD = ',', simboloA = '.';
    symbolByte(values.SimboloD, simboloD);
    symbolByte(values.SimboloA, simboloA);
    // Checked after the fallbacks, because they can cause a clash themselves: a null SimboloD with
    // SimboloA "," gives "," twice, and the pair becomes "," and ".".
    if (simboloD == simboloA) {
        simboloD = ',';
        simboloA = '.';
    }
    // The field is unsigned, so the upper bound is enough: 3 gives "3", 4 gives "1".
    const char agrupamento = values.Agrupamento <= 3 ? char('0' + values.Agrupamento) : '1';

    // Starting from a copy keeps the lines after the seventh; a missing or short file is padded so
    // that indexes 0 to 6 exist.
    QList<QByteArray> lines = existingLines;
    while (lines.size() < 7) lines.append(QByteArray());
    lines[0] = bytesOf({simboloD, sn(values.OcultarD), simboloA, agrupamento, oneZero(values.Zero)});
    lines[1] = QByteArray::number(values.CasasD);
    lines[2] = QByteArray::number(values.TelaCalcAnt);
    lines[3] = QByteArray::number(values.LimparCalcAnt);
    lines[4] = bytesOf({oneZero(values.IncCalcAnt), sn(values.ForNumero), sn(values.ForSeparador),
                            sn(values.ForData), sn(values.SalvarCalcAnterior)});
    lines[5] = bytesOf({sn(values.ArquivoUsar), sn(values.ArquivoCalcAnt), sn(values.ArquivoMemoriaRecente)});
    lines[6] = path;
    bytes = platform::joinLines(lines);
    return platform::FileStatus::success();
}

platform::FileStatus Save_CONFIG_INI(const QString& path, const TConfiguracao& values) {
    QList<QByteArray> existingLines;
    if (QFileInfo::exists(path)) {
        const platform::FileStatus reading = platform::readRawLines(path, existingLines);
        if (!reading.ok()) return reading;
    }
    QByteArray bytes;
    // The content is complete before the file is touched, so a failed build leaves the old file as
    // it was.
    const platform::FileStatus assembly = Build_CONFIG_INI(values, existingLines, bytes);
    if (!assembly.ok()) return assembly;
    return platform::writeBytes(path, bytes);
}

}  // namespace numelio::settings
