#include "calculator/history.hpp"

#include "calculator/history_core.hpp"

namespace numelio::calculator {

namespace {

// "V¯": the letter V and the macron, one byte each in Windows-1252.
const QString RootLineText = QStringLiteral("V\u00AF");

QString operatorLine(const QString& operation, const QString& remainCaption) {
    if (operation == u"*") return QStringLiteral("\u00D7");  // ×
    if (operation == u"/") return QStringLiteral("\u00F7");  // ÷
    if (operation == u"|") return remainCaption;
    return operation;  // "+", "-" and the backslash stand for themselves
}

}  // namespace

QString separatorLineText() { return QString::fromLatin1(SeparatorLine.data(), qsizetype(SeparatorLine.size())); }

platform::CompactLines EntryLines(const HistoryEntry& entry, const settings::TConfiguracao& config,
                            const localisation::MainTexts& texts, const QString& remainCaption) {
    // The separator stands between entries: in front of each when new entries go
    // to the end, behind each when they go to the top.
    const bool atEnd = config.IncCalcAnt == 1;
    const bool separator = config.ForSeparador != 0;

    platform::CompactLines lines;
    lines.reserve(9);
    if (separator && atEnd) lines.append(separatorLineText());
    if (config.ForNumero != 0) lines.append(texts.TxtNumero + QString::number(entry.number));
    if (config.ForData != 0)
        lines.append(texts.TxtData + entry.data.toString(QStringLiteral("yyyy/MM/dd - hh:mm:ss")));
    if (entry.operation.isEmpty()) {
        lines.append(RootLineText);
        lines.append(entry.operandA);
    } else {
        lines.append(entry.operandA);
        lines.append(operatorLine(entry.operation, remainCaption));
        lines.append(entry.operandB);
    }
    lines.append(QStringLiteral("="));
    lines.append(entry.result);
    if (separator && !atEnd) lines.append(separatorLineText());
    return lines;
}

void History::add(const platform::CompactLines& entryLines, quint8 incCalcAnt) {
    if (incCalcAnt == 1) {
        lines_.append(entryLines);
        return;
    }
    // Prepending line by line, last first, keeps the entry's order at the top;
    // QList keeps spare room at its front, so this does not move the old history.
    for (qsizetype i = entryLines.size() - 1; i >= 0; --i) lines_.prepend(entryLines[i]);
}

qint32 History::nextNumber() {
    count_ = nextHistoryNumber(count_);
    return count_;
}

void History::clear() {
    lines_.clear();
    count_ = 0;
}

void History::set(const platform::CompactLines& lines, qint32 count) {
    lines_ = lines;
    count_ = count;
}

}  // namespace numelio::calculator
