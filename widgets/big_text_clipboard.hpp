// What Copy and the mouse selection put on the clipboard from a big text box:
// a range of its lines, offered as text/plain and made into text only when a
// reader asks. Copying a number of 10^8 digits takes the lines (shared, O(1))
// and no conversion; the text a reader gets is exactly what
// QClipboard::setText would have given it.
#pragma once

#include <QMimeData>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

#include "platform/compact_text.hpp"

namespace numelio::widgets {

// The characters of `lines` from column `fromColumn` of line `fromLine` up to
// column `toColumn` of line `toLine` (not included), the lines joined with
// "\n", as UTF-16. O(characters of the range + lines).
QString textOfLines(const platform::CompactLines& lines, qsizetype fromLine, qsizetype fromColumn, qsizetype toLine,
                    qsizetype toColumn);

class LazyTextMimeData final : public QMimeData {
public:
    // The range of textOfLines; `lines` are kept as given (shared).
    LazyTextMimeData(platform::CompactLines lines, qsizetype fromLine, qsizetype fromColumn, qsizetype toLine,
                     qsizetype toColumn);

    // "text/plain" only, as QMimeData::setText offers.
    QStringList formats() const override;
    bool hasFormat(const QString& mimeType) const override;
    // Whether a reader has asked for the text yet.
    bool produced() const { return text_.has_value(); }

protected:
    // The text for "text/plain", made at the first request and kept (the
    // lines are let go then); nothing for any other type, as QMimeData gives.
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

private:
    mutable platform::CompactLines lines_;
    qsizetype fromLine_, fromColumn_, toLine_, toColumn_;
    mutable std::optional<QString> text_;
};

}  // namespace numelio::widgets
