/*
 * Offers a copied selection as plain text that is put together only when someone asks for it.
 * LazyTextMimeData keeps the lines and the range; its first retrieveData() for that format has
 * textOfLines() build the string, then releases the lines and answers later requests from the
 * string.
 */
#include "widgets/big_text_clipboard.hpp"

#include <utility>

namespace numelio::widgets {

namespace {

const QString TextPlain = QStringLiteral("text/plain");

}  // namespace

QString textOfLines(const platform::CompactLines& lines, qsizetype fromLine, qsizetype fromColumn, qsizetype toLine,
                    qsizetype toColumn) {
    if (fromLine == toLine)
        return lines.at(fromLine).mid(fromColumn, toColumn - fromColumn);
    // Counts the breaks and the end column, less the skipped start of the first line, whose full
    // size the loop adds. From column 1 of "123" to column 2 of "45" this is 1 + 2 - 1 + 3 = 5.
    qsizetype size = toLine - fromLine + toColumn - fromColumn;
    for (qsizetype l = fromLine; l < toLine; ++l)
        size += lines.at(l).size();
    QString r;
    r.reserve(size);
    lines.at(fromLine).appendTo(r, fromColumn);
    for (qsizetype l = fromLine + 1; l < toLine; ++l) {
        r += u'\n';
        lines.at(l).appendTo(r);
    }
    r += u'\n';
    lines.at(toLine).appendTo(r, 0, toColumn);
    return r;
}

LazyTextMimeData::LazyTextMimeData(platform::CompactLines lines, qsizetype fromLine, qsizetype fromColumn,
                                   qsizetype toLine, qsizetype toColumn)
    : lines_(std::move(lines)), fromLine_(fromLine), fromColumn_(fromColumn), toLine_(toLine), toColumn_(toColumn) {}

QStringList LazyTextMimeData::formats() const { return {TextPlain}; }

bool LazyTextMimeData::hasFormat(const QString& mimeType) const { return mimeType == TextPlain; }

QVariant LazyTextMimeData::retrieveData(const QString& mimeType, QMetaType type) const {
    // QMimeData converts the QString for a reader asking another type (UTF-8
    // bytes), exactly as for the text setText stores.
    Q_UNUSED(type);
    if (mimeType != TextPlain)
        return QVariant();
    if (!text_) {
        text_ = textOfLines(lines_, fromLine_, fromColumn_, toLine_, toColumn_);
        lines_ = platform::CompactLines();
    }
    return *text_;
}

}  // namespace numelio::widgets
