// Text held in one byte per character: the big numbers of the entry and the
// history, and the history's lines.
//
// A CompactText holds Windows-1252 bytes whenever every one of its characters
// has a byte there (digits, signs, separators, the language's texts: the
// usual case), and falls back to a QString for a text holding any other
// character (a pasted character outside Windows-1252). Windows-1252 rather
// than Latin-1, so that MEMORY.TXT's lines are its bytes exactly: a load and a
// save copy them as they are, and bytes 0x80 to 0x9F mean what the file
// means. Both forms are implicitly shared: a copy costs O(1), so the history
// and the history box hold the same buffers.
//
// Characters are UTF-16 code units, as in QString: size(), at() and every
// position count them, so an offset means the same in both forms.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <string_view>

#include "platform/text_files.hpp"

namespace numelio::platform {

class CompactText {
public:
    CompactText() = default;
    // The one-byte form when every character of `text` has a Windows-1252
    // byte, otherwise `text` itself (shared). One pass over the text.
    CompactText(const QString& text);  // NOLINT: converts like QString does
    explicit CompactText(QStringView text);
    // UTF-8 text, as QString reads a literal.
    CompactText(const char* utf8) : CompactText(QString::fromUtf8(utf8)) {}  // NOLINT
    // `windows1252` taken as it is, one character per byte (shared).
    static CompactText fromWindows1252(QByteArray windows1252);
    // ASCII or Windows-1252 bytes, copied.
    static CompactText fromWindows1252(std::string_view windows1252);

    bool isNarrow() const { return !wide_; }
    qsizetype size() const { return wide_ ? text_.size() : bytes_.size(); }
    bool isEmpty() const { return size() == 0; }
    QChar at(qsizetype i) const { return wide_ ? text_.at(i) : QChar(decode1252Byte(uchar(bytes_.at(i)))); }
    QChar operator[](qsizetype i) const { return at(i); }

    // The bytes of the one-byte form (empty in the other form).
    const QByteArray& bytes() const { return bytes_; }
    std::string_view view() const { return {bytes_.constData(), std::size_t(bytes_.size())}; }
    // The text of the other form (empty in the one-byte form).
    const QString& wide() const { return text_; }

    // The whole text, or `n` characters from `pos` (clamped as QString::mid
    // clamps), as UTF-16: the one conversion, made only for what is shown.
    QString toString() const;
    QString mid(qsizetype pos, qsizetype n = -1) const;
    // Appends characters [pos, pos + n) to `out`.
    void appendTo(QString& out, qsizetype pos = 0, qsizetype n = -1) const;
    // The same characters as a CompactText (the one-byte form stays so).
    CompactText sliced(qsizetype pos, qsizetype n = -1) const;

    // Edits. Inserting a character without a Windows-1252 byte switches to
    // the QString form, once; the text never switches back on an edit.
    void replace(qsizetype pos, qsizetype n, const CompactText& with);
    void append(const CompactText& with) { replace(size(), 0, with); }
    void prepend(const CompactText& with) { replace(0, 0, with); }
    void truncate(qsizetype n);
    void clear() { *this = CompactText(); }

    // Same characters, whatever the forms.
    bool operator==(const CompactText& other) const;
    friend bool operator==(const CompactText& a, QStringView b) { return a.equals(b); }
    friend bool operator==(const CompactText& a, const QString& b) { return a.equals(b); }
    friend bool operator==(const CompactText& a, const char16_t* b) { return a.equals(QStringView(b)); }
    friend bool operator==(const CompactText& a, const char* utf8) { return a.equals(QString::fromUtf8(utf8)); }

    // Whether a CR or an LF byte (or, in the QString form, any line break
    // character) stands in the text. Sixteen bytes at a time, unless
    // noteLineBreaks has already answered for this text.
    bool containsLineBreak() const;
    // Looks once and keeps the answer with the text (and its copies) until an
    // edit: a worker thread notes it, so that the window's thread can take a
    // number of 10^8 digits without scanning it again.
    bool noteLineBreaks();

private:
    bool equals(QStringView other) const;
    void widen();

    QByteArray bytes_;
    QString text_;
    bool wide_ = false;
    // What noteLineBreaks found: -1 not known, 0 none, 1 some.
    signed char lineBreaks_ = -1;
};

using CompactLines = QList<CompactText>;

// Gives `lines` room for `n` lines, or throws std::bad_alloc. QList::reserve
// reports no failure: it leaves the list without room, or copies the lines
// into memory it never got.
void reserveLines(CompactLines& lines, qsizetype n);
// Lines [from, to) of `lines` as a list of their own (the texts shared), or
// std::bad_alloc; QList::mid and first crash when their copy gets no memory.
CompactLines copyLines(const CompactLines& lines, qsizetype from, qsizetype to);

CompactLines toCompactLines(const QStringList& lines);
QStringList toStringList(const CompactLines& lines);
// The lines joined with `separator` between them.
CompactText joinCompact(const CompactLines& lines, QStringView separator);

// MEMORY.TXT's lines without a UTF-16 copy: each line is the file's bytes as
// they are (a UTF-8 byte order mark at the start skipped; CR LF, CR or LF end
// a line; a line end at the very end adds no empty line), read in pieces of
// `pieceSize` bytes. Fails with a message, leaving `lines` empty, when the
// file cannot be read or its lines do not fit in memory.
FileStatus readCompactLines(const QString& path, CompactLines& lines, qsizetype pieceSize = FilePieceSize);
// The lines readCompactLines gives for a file holding `bytes`.
CompactLines splitCompactLines(QByteArrayView bytes);

// Replaces the file with `lines`, each followed by CR LF: one-byte lines are
// written as they are, the others encoded piece by piece. Refuses, writing
// nothing, a line holding a line break or a character Windows-1252 cannot
// hold; the old file stays whole on any failure (see writeLines).
FileStatus writeCompactLines(const QString& path, const CompactLines& lines, qsizetype pieceSize = FilePieceSize);
FileStatus checkCompactLines(const CompactLines& lines);

}  // namespace numelio::platform
