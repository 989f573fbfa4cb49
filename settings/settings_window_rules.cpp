/*
 * Carries settings between CONFIG.INI and the window's editable state, and supplies the texts,
 * warnings and external file paths that depend on that state. Loading fills a SettingsWindowState
 * from the file's lines; saving passes the state through settingsFromWindow, which corrects and
 * narrows it to a TConfiguracao, and then through Build_CONFIG_INI. The reading rules differ from
 * those of parseConfigIniLines: fewer than seven lines give only defaults, and a readable number
 * outside its range is clamped instead of being replaced by the default.
 */
#include "settings/settings_window_rules.hpp"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <limits>

#include "platform/file_names.hpp"
#include "settings/config_ini.hpp"

namespace numelio::settings {

namespace {

// The character at 1-based `position`, or a null character beyond the end of
// the line (which matches nothing).
QChar charAt(const QString& line, qsizetype position) { return position <= line.size() ? line[position - 1] : QChar(); }

// The check-box rule: "S"/"s" checks, "N"/"n" unchecks, anything else keeps.
void applyCheckRule(QChar c, bool& box) {
    if (c == u'S' || c == u's')
        box = true;
    else if (c == u'N' || c == u'n')
        box = false;
}

// A whole line as a decimal integer: an optional sign, then digits only, in
// the range of a 32-bit integer. False when it does not read.
bool readInteger(const QString& line, int& value) {
    // `value` is written only on success, which lets a caller preload it with a fallback.
    qsizetype i = 0;
    bool negative = false;
    if (!line.isEmpty() && (line[0] == u'+' || line[0] == u'-')) {
        negative = line[0] == u'-';
        i = 1;
    }
    // Catches an empty line as well as a lone sign.
    if (i >= line.size()) return false;
    qint64 v = 0;
    for (; i < line.size(); ++i) {
        const QChar c = line[i];
        if (c < u'0' || c > u'9') return false;
        v = v * 10 + (c.unicode() - u'0');
        // The limit is one above the largest int, so that the digits of -2147483648 get through;
        // the check after the sign is applied refuses +2147483648. Stopping here also keeps long
        // digit runs from overflowing `v`.
        if (v > qint64(std::numeric_limits<int>::max()) + 1) return false;
    }
    if (negative) v = -v;
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
    value = int(v);
    return true;
}

// An unreadable line such as "12a" gives the fallback, while a readable value beyond the range
// gives the nearest bound. The fallback is clamped too.
int numberFromLine(const QString& line, int fallback, const SpinRange& range) {
    int v = fallback;
    readInteger(line, v);
    return range.clamp(v);
}

const QString InputName = QStringLiteral("input.txt");
const QString OutputName = QStringLiteral("output.txt");
const QString MemoryName = QStringLiteral("memory.txt");
const QString LastName = QStringLiteral("last.txt");

// Input and output are always listed, in this order; the two optional names follow when their
// flags are set.
QStringList externalNames(bool arquivoCalcAnt, bool arquivoMemoriaRecente) {
    QStringList names{InputName, OutputName};
    if (arquivoCalcAnt) names << MemoryName;
    if (arquivoMemoriaRecente) names << LastName;
    return names;
}

}  // namespace

SettingsWindowState readWindowSettings(const QList<QByteArray>& lines) {
    SettingsWindowState e;
    if (lines.size() < 7) return e;
    auto line = [&](qsizetype n) { return platform::decode1252(lines[n - 1]); };

    const QString l1 = line(1);
    // Four characters are enough here, since the fifth is fetched through charAt: ",S.2" sets the
    // first four settings and leaves Zero at its default.
    if (l1.size() >= 4) {
        // A NUL byte is no symbol (a save could not write it back): the
        // box keeps its default.
        if (!l1[0].isNull()) e.SimboloD = correctDecimalSymbol(QString(l1[0]));
        applyCheckRule(l1[1], e.OcultarD);
        // The decimal symbol is settled first and wins: a grouping symbol equal to it is skipped
        // and the box keeps its default. The next line handles the case where that default is
        // itself equal to the decimal symbol.
        if (!l1[2].isNull() && QString(l1[2]) != e.SimboloD) e.SimboloA = QString(l1[2]);
        if (e.SimboloA == e.SimboloD) e.SimboloA = e.SimboloD != u"," ? QStringLiteral(",") : QStringLiteral(".");
        if (l1[3] >= u'0' && l1[3] <= u'3') e.Agrupamento = l1[3].unicode() - u'0';
        const QChar zero = charAt(l1, 5);
        if (zero == u'0' || zero == u'1') e.Zero = zero.unicode() - u'0';
    }

    // The fallbacks 50, 60 and 200 match the defaults in TConfiguracao.
    e.CasasD = numberFromLine(line(2), 50, CasasDRange);
    e.TelaCalcAnt = numberFromLine(line(3), 60, TelaCalcAntRange);
    e.LimparCalcAnt = numberFromLine(line(4), 200, LimparCalcAntRange);

    const QString l5 = line(5);
    e.IncCalcAnt = charAt(l5, 1) == u'1' ? 1 : 0;  // "0", a non-digit or a digit naming no item: the first
    // On a short line charAt yields a null character, so the boxes without a character keep their
    // defaults.
    applyCheckRule(charAt(l5, 2), e.ForNumero);
    applyCheckRule(charAt(l5, 3), e.ForSeparador);
    applyCheckRule(charAt(l5, 4), e.ForData);
    applyCheckRule(charAt(l5, 5), e.SalvarCalcAnterior);

    const QString l6 = line(6);
    applyCheckRule(charAt(l6, 1), e.ArquivoUsar);
    applyCheckRule(charAt(l6, 2), e.ArquivoCalcAnt);
    applyCheckRule(charAt(l6, 3), e.ArquivoMemoriaRecente);

    // Taken from the raw bytes, because `line` would decode the path as Windows-1252 instead of
    // the local encoding.
    e.ArquivoCaminho = platform::decodeLocal8Bit(lines[6]);
    return e;
}

WindowSettingsRead loadWindowSettings(const QString& path) {
    WindowSettingsRead result;
    if (!QFileInfo::exists(path)) return result;
    QList<QByteArray> lines;
    result.status = platform::readRawLines(path, lines);
    // After a read error the state stays at its defaults and the status carries the error.
    if (result.status.ok()) result.state = readWindowSettings(lines);
    return result;
}

QString correctDecimalSymbol(const QString& text) {
    // Only a single character can be corrected; empty or longer text comes back unchanged.
    if (text.size() == 1) {
        for (char16_t refused : RefusedDecimalSymbols) {
            // Zero entries in the table are skipped, so a NUL character is not turned into a comma
            // here.
            if (refused != 0 && text[0] == QChar(refused)) return QStringLiteral(",");
        }
    }
    return text;
}

QString correctGroupingSymbol(const QString& text) {
    // A digit or minus sign among the grouped digits would read as part of the number, so "7" and
    // "-" both become ".".
    if (text.size() == 1 && (text[0] == u'-' || (text[0] >= u'0' && text[0] <= u'9'))) return QStringLiteral(".");
    return text;
}

// Item positions equal the values of Zero: with "," item 0 is ",73" and item 1 is "0,73".
// Reordering them would change what gets saved.
QStringList leadingZeroItems(const QString& simboloD) {
    return {simboloD + QLatin1String("73"), QLatin1String("0") + simboloD + QLatin1String("73")};
}

QStringList groupingStyleItems(const QString& g) {
    return {QStringLiteral("123456789"), QLatin1String("123") + g + QLatin1String("456") + g + QLatin1String("789"),
            QLatin1String("12") + g + QLatin1String("34") + g + QLatin1String("56") + g + QLatin1String("78"),
            QLatin1String("12") + g + QLatin1String("34") + g + QLatin1String("56") + g + QLatin1String("789")};
}

// Both warnings can apply at once: two empty boxes give EqualSymbols and then EmptyBox.
QList<SymbolWarning> warningsOnSymbolChange(const QString& changedText, const QString& otherText) {
    QList<SymbolWarning> warnings;
    if (changedText == otherText) warnings << SymbolWarning::EqualSymbols;
    if (changedText.isEmpty()) warnings << SymbolWarning::EmptyBox;
    return warnings;
}

QStringList externalFiles(const QString& folder, bool arquivoCalcAnt, bool arquivoMemoriaRecente) {
    const QDir dir(folder);
    QStringList paths;
    // An empty folder leaves the bare names, which are relative to the process's current folder.
    for (const QString& name : externalNames(arquivoCalcAnt, arquivoMemoriaRecente))
        paths << QDir::toNativeSeparators(folder.isEmpty() ? name : dir.filePath(name));
    return paths;
}

// Stops at the first file that cannot be created; files made before it stay in place.
platform::FileStatus createMissingFiles(const QStringList& paths) {
    for (const QString& path : paths) {
        const QFileInfo info(QDir::fromNativeSeparators(path));
        // Resolving the name first lets an existing file in another letter case count as present,
        // instead of gaining an empty twin on a case-sensitive system.
        const QString existing = platform::resolveFileName(info.dir(), info.fileName());
        if (QFileInfo::exists(existing)) continue;
        // Opening creates an empty file, and the destructor closes it at the end of the pass.
        QFile file(existing);
        // NewOnly: a file that appeared meanwhile is left as it is.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            // If the file now exists, something else created it after the first check, which meets
            // the goal as well.
            if (QFileInfo::exists(existing)) continue;
            return platform::FileStatus::failure(
                QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(existing), file.errorString()));
        }
    }
    return platform::FileStatus::success();
}

TConfiguracao settingsFromWindow(const SettingsWindowState& e) {
    auto flag = [](bool b) { return quint8(b ? 1 : 0); };
    // Text that is not exactly one character becomes a null symbol, which Build_CONFIG_INI
    // replaces with its default.
    auto symbol = [](const QString& t) { return t.size() == 1 ? t[0] : QChar(); };
    TConfiguracao c;
    // The corrections of the exit handlers hold also for a box the focus has
    // not left yet: the file never gets a symbol the window refuses.
    c.SimboloD = symbol(correctDecimalSymbol(e.SimboloD));
    c.OcultarD = flag(e.OcultarD);
    c.SimboloA = symbol(correctGroupingSymbol(e.SimboloA));
    // The range is tested before narrowing, since 256 cast to quint8 would pass as 0.
    c.Agrupamento = e.Agrupamento >= 0 && e.Agrupamento <= 3 ? quint8(e.Agrupamento) : quint8(1);
    c.Zero = flag(e.Zero != 0);
    // Clamping has to come before the cast: 70000 cast directly to quint16 would wrap to 4464.
    c.CasasD = quint16(CasasDRange.clamp(e.CasasD));
    c.TelaCalcAnt = quint8(TelaCalcAntRange.clamp(e.TelaCalcAnt));
    c.LimparCalcAnt = LimparCalcAntRange.clamp(e.LimparCalcAnt);
    // Only item 1 counts as set here, whereas any non-zero Zero does.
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

platform::FileStatus saveWindowSettings(const QString& path, const SettingsWindowState& state) {
    // Stays empty for a missing file; otherwise it carries the lines after the seventh into the
    // new content, so a failed read must end the save.
    QList<QByteArray> existingLines;
    if (QFileInfo::exists(path)) {
        const platform::FileStatus result = platform::readRawLines(path, existingLines);
        if (!result.ok()) return result;
    }
    QByteArray bytes;
    // Symbols left null or equal by settingsFromWindow are settled in this call, so the file can
    // differ from what the boxes show.
    const platform::FileStatus built = Build_CONFIG_INI(settingsFromWindow(state), existingLines, bytes);
    if (!built.ok()) return built;
    return platform::writeBytes(path, bytes);
}

}  // namespace numelio::settings
