/*
 * Stores text as one Windows-1252 byte per character where possible and as UTF-16 otherwise, and
 * joins, reads and writes lists of such lines. The wide_ flag says whether text_ or bytes_ holds
 * the characters, and the other member stays empty. Edits widen a text when needed but do not
 * narrow it again, so a wide text may contain nothing that needs UTF-16. lineBreaks_ remembers
 * whether a text holds a line break: -1 is unknown, 0 no and 1 yes. Reading feeds file pieces
 * through a splitter into a list, and writing checks all lines before it replaces the file.
 */
#include "platform/compact_text.hpp"

#include <algorithm>
#include <new>
#include <utility>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace numelio::platform {

namespace {

// [pos, pos + n) clamped to a text of `size` characters, as QString::mid clamps.
void clampRange(qsizetype size, qsizetype& pos, qsizetype& n) {
    if (pos < 0) {
        if (n >= 0) n += pos;
        pos = 0;
    }
    // A negative n means up to the end. Comparing n with size - pos avoids the overflow that pos +
    // n could cause for a huge n. With size 5, pos 3 and n 9, n becomes 2; with pos 8, pos becomes
    // 5 and n 0.
    pos = std::min(pos, size);
    if (n < 0 || n > size - pos) n = size - pos;
}

// CR and LF are enough for narrow text, because U+2028 and U+2029 have no Windows-1252 byte.
bool bytesHoldLineBreak(QByteArrayView bytes) {
    const char* p = bytes.data();
    const qsizetype n = bytes.size();
    qsizetype i = 0;
#ifdef __SSE2__
    const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
    // Tests 16 bytes at a time with a load that needs no alignment; a non-zero mask means that at
    // least one byte matched. The condition keeps the load inside the text: for 20 bytes one block
    // runs, and the loop below checks the last 4.
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        if (_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf))) != 0) return true;
    }
#endif
    for (; i < n; ++i)
        if (p[i] == '\r' || p[i] == '\n') return true;
    return false;
}

bool isLineBreakChar(char16_t c) { return c == u'\r' || c == u'\n' || c == 0x2028 || c == 0x2029; }

// The two-argument form of arg fills both places in one pass, so a "%2" inside the path is not
// taken for a placeholder.
QString describePathFailure(const QString& path, const QString& cause) { return QStringLiteral("\"%1\": %2").arg(path, cause); }

}  // namespace

CompactText::CompactText(const QString& text) {
    // One pass: encoded as it is checked; a character without a byte drops
    // the bytes and keeps the QString, shared.
    bytes_ = QByteArray(text.size(), Qt::Uninitialized);
    // One byte per UTF-16 unit is enough room for the result. A return of 0 or more means that a
    // character had no byte, as with "√2", and the partly filled buffer is then dropped.
    if (encode1252Into(text, bytes_.data()) >= 0) {
        bytes_ = QByteArray();
        text_ = text;
        wide_ = true;
    }
}

// A view owns no characters, so the wide case has to copy them, where the QString constructor can
// share.
CompactText::CompactText(QStringView text) {
    bytes_ = QByteArray(text.size(), Qt::Uninitialized);
    if (encode1252Into(text, bytes_.data()) >= 0) {
        bytes_ = QByteArray();
        text_ = text.toString();
        wide_ = true;
    }
}

// Takes the bytes as they are, without a check, so the caller must already have Windows-1252;
// UTF-8 passed here would turn each accented letter into two characters.
CompactText CompactText::fromWindows1252(QByteArray windows1252) {
    CompactText t;
    t.bytes_ = std::move(windows1252);
    return t;
}

CompactText CompactText::fromWindows1252(std::string_view windows1252) {
    return fromWindows1252(QByteArray(windows1252.data(), qsizetype(windows1252.size())));
}

QString CompactText::toString() const {
    if (wide_) return text_;
    return decode1252(bytes_);
}

QString CompactText::mid(qsizetype pos, qsizetype n) const {
    QString out;
    appendTo(out, pos, n);
    return out;
}

// Grows out once and decodes straight into the new tail, without a temporary string. The data
// pointer must be taken after resize, which may move the buffer.
void CompactText::appendTo(QString& out, qsizetype pos, qsizetype n) const {
    clampRange(size(), pos, n);
    if (n == 0) return;
    if (wide_) {
        out.append(QStringView(text_).sliced(pos, n));
        return;
    }
    const qsizetype old = out.size();
    out.resize(old + n);
    decode1252Into(QByteArrayView(bytes_).sliced(pos, n), reinterpret_cast<char16_t*>(out.data()) + old);
}

CompactText CompactText::sliced(qsizetype pos, qsizetype n) const {
    clampRange(size(), pos, n);
    // The whole range returns a copy that shares the storage and keeps the line break answer. A
    // partial slice takes over only the width, so a piece of a wide text stays wide even if bytes
    // could hold it.
    if (pos == 0 && n == size()) return *this;
    CompactText t;
    t.wide_ = wide_;
    if (wide_)
        t.text_ = text_.sliced(pos, n);
    else
        t.bytes_ = bytes_.sliced(pos, n);
    return t;
}

// The characters stay the same, so lineBreaks_ remains valid and is not reset.
void CompactText::widen() {
    if (wide_) return;
    text_ = decode1252(bytes_);
    bytes_ = QByteArray();
    wide_ = true;
}

void CompactText::replace(qsizetype pos, qsizetype n, const CompactText& with) {
    clampRange(size(), pos, n);
    if (n == 0 && with.isEmpty()) return;
    // An empty text takes over the new one completely, including its width and its line break
    // answer. This is how a wide text that was emptied can become narrow again.
    if (isEmpty()) {
        *this = with;
        return;
    }
    lineBreaks_ = -1;
    // Both sides need one form before the edit: putting "√" into a narrow "12" first decodes "12"
    // to UTF-16. A narrow insertion into a wide text is decoded instead.
    if (!wide_ && with.wide_) widen();
    if (wide_) {
        if (with.wide_)
            text_.replace(pos, n, with.text_);
        else
            text_.replace(pos, n, with.toString());
    } else {
        bytes_.replace(pos, n, with.bytes_);
    }
}

// A known "no" survives, since cutting the end off cannot add a line break.
void CompactText::truncate(qsizetype n) {
    if (lineBreaks_ == 1) lineBreaks_ = -1;  // a shorter text may have lost its breaks
    if (wide_)
        text_.truncate(n);
    else
        bytes_.truncate(n);
}

bool CompactText::operator==(const CompactText& other) const {
    // Sizes can be compared across the two forms because each Windows-1252 byte decodes to exactly
    // one UTF-16 unit.
    if (size() != other.size()) return false;
    if (!wide_ && !other.wide_) return bytes_ == other.bytes_;
    if (wide_ && other.wide_) return text_ == other.text_;
    // With mixed forms the narrow side compares itself with the wide one. Different forms do not
    // imply different texts, as a wide text may hold only characters that have bytes.
    return wide_ ? other.equals(text_) : equals(other.text_);
}

bool CompactText::equals(QStringView other) const {
    if (wide_) return QStringView(text_) == other;
    if (other.size() != bytes_.size()) return false;
    const char16_t* o = other.utf16();
    const unsigned char* b = reinterpret_cast<const unsigned char*>(bytes_.constData());
    // Decodes one byte at a time, so nothing is allocated and the first difference ends the
    // comparison.
    for (qsizetype i = 0; i < other.size(); ++i)
        if (decode1252Byte(b[i]) != o[i]) return false;
    return true;
}

// Stores the answer, unlike containsLineBreak, which is const and scans again on each call while
// the answer is unknown.
bool CompactText::noteLineBreaks() {
    // Every edit forgets the answer, so one kept is still true: a text shared
    // by the entry and a history line is looked at once.
    if (lineBreaks_ < 0)
        lineBreaks_ = containsLineBreak() ? 1 : 0;
    return lineBreaks_ == 1;
}

bool CompactText::containsLineBreak() const {
    if (lineBreaks_ >= 0) return lineBreaks_ == 1;
    if (!wide_) return bytesHoldLineBreak(bytes_);
    return std::any_of(text_.cbegin(), text_.cend(), [](QChar c) { return isLineBreakChar(c.unicode()); });
}

void reserveLines(CompactLines& lines, qsizetype n) {
    // Raising n to the current size means that a small request cannot drop lines. The swap comes
    // last, so if bad_alloc is thrown the caller's list is unchanged.
    n = std::max(n, lines.size());
    // Reserved on an empty list, whose reserve copies nothing: a failed
    // allocation shows as a capacity short of `n`.
    CompactLines room;
    room.reserve(n);
    if (room.capacity() < n) throw std::bad_alloc();
    for (const CompactText& line : std::as_const(lines)) room.append(line);
    lines.swap(room);
}

CompactLines copyLines(const CompactLines& lines, qsizetype from, qsizetype to) {
    CompactLines out;
    reserveLines(out, to - from);
    for (qsizetype i = from; i < to; ++i) out.append(lines[i]);
    return out;
}

CompactLines toCompactLines(const QStringList& lines) {
    CompactLines r;
    r.reserve(lines.size());
    for (const QString& line : lines) r.append(CompactText(line));
    return r;
}

QStringList toStringList(const CompactLines& lines) {
    QStringList r;
    r.reserve(lines.size());
    for (const CompactText& line : lines) r.append(line.toString());
    return r;
}

// A single line is returned as it is, sharing its storage, and the separator plays no part.
CompactText joinCompact(const CompactLines& lines, QStringView separator) {
    if (lines.size() == 1) return lines.front();
    const CompactText sep(separator);
    const bool narrow = sep.isNarrow() &&
                        std::all_of(lines.cbegin(), lines.cend(), [](const CompactText& l) { return l.isNarrow(); });
    if (narrow) {
        qsizetype total = 0;
        // Counts a separator after every line, and the reserve takes one off: lines of 3 and 4
        // with a separator of 2 give 11 - 2 = 9. For an empty list the max keeps the size from
        // going below zero.
        for (const CompactText& l : lines) total += l.size() + sep.size();
        QByteArray out;
        out.reserve(std::max<qsizetype>(total - sep.size(), 0));
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i > 0) out.append(sep.bytes());
            out.append(lines[i].bytes());
        }
        return CompactText::fromWindows1252(std::move(out));
    }
    QString out;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0) out.append(separator);
        lines[i].appendTo(out);
    }
    // The constructor checks the joined text again, so lines that were wide without need can still
    // give a narrow result.
    return CompactText(out);
}

// ---- MEMORY.TXT's lines as bytes -------------------------------------------

namespace {

// Splits bytes fed in pieces into lines as LineDecoder does, keeping the bytes.
class ByteLineSplitter final : public LineSplitter {
public:
    explicit ByteLineSplitter(CompactLines& lines) : lines_(lines) {}

private:
    void takeWholeLine(QByteArrayView bytes) override {
        // The bytes are copied because the view refers to a buffer that the line must outlive.
        lines_.append(CompactText::fromWindows1252(QByteArray(bytes.data(), bytes.size())));
    }
    void appendToLine(QByteArrayView bytes) override {
        // A first part reserves just its own size. Later, a line of 1000 bytes that receives 10
        // more reserves 1500, not 1010.
        const qsizetype old = line_.size(), size = old + bytes.size();
        // A long line grows by half again, so that one built of many pieces is
        // not copied once per piece.
        if (line_.capacity() < size) line_.reserve(old == 0 ? size : std::max(size, old + old / 2));
        line_.append(bytes);
    }
    void takeLine() override {
        // Gives back spare room only when it is large for the line: at 800 bytes, more than 164
        // unused ones. Smaller slack is kept to save a reallocation.
        if (line_.capacity() - line_.size() > line_.size() / 8 + 64) line_.squeeze();
        lines_.append(CompactText::fromWindows1252(std::move(line_)));
        // Puts the moved-from buffer into a known empty state, since the next line is appended to
        // it.
        line_ = QByteArray();
    }

    CompactLines& lines_;
    QByteArray line_;
};

}  // namespace

CompactLines splitCompactLines(QByteArrayView bytes) {
    CompactLines lines;
    ByteLineSplitter splitter(lines);
    splitter.feed(bytes);
    splitter.finish();
    return lines;
}

FileStatus readCompactLines(const QString& path, CompactLines& lines, qsizetype pieceSize) {
    lines.clear();
    ByteLineSplitter splitter(lines);
    const FileStatus status = readPieces(path, splitter, pieceSize);
    // A failed read may already have added lines. The fresh list drops them and their storage, so
    // a caller does not mistake part of a file for all of it.
    if (!status.ok()) lines = CompactLines();
    return status;
}

// Stops at the first line that cannot be stored and counts from 1 in the message. Wide lines are
// tested by character, as being wide does not prove that a character lacks a byte.
FileStatus checkCompactLines(const CompactLines& lines) {
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const CompactText& line = lines[i];
        if (line.containsLineBreak())
            return FileStatus::failure(QStringLiteral("Line %1 holds a line break.").arg(i + 1));
        if (!line.isNarrow() && first1252Failure(line.wide()) >= 0)
            return FileStatus::failure(
                QStringLiteral("Line %1 holds a character that Windows-1252 text cannot store.").arg(i + 1));
    }
    return FileStatus::success();
}

FileStatus writeCompactLines(const QString& path, const CompactLines& lines, qsizetype pieceSize) {
    // The check runs before the file is touched, so an unsuitable line leaves the existing file as
    // it was. A break inside a line has to be refused because it would read back as two lines.
    const FileStatus status = checkCompactLines(lines);
    if (!status.ok()) return FileStatus::failure(describePathFailure(path, status.error));
    return replaceFileWith(path, [&](QIODevice& device) {
        PieceWriter writer(device, pieceSize);
        for (const CompactText& line : lines) {
            // Narrow lines go out as stored bytes, without a round trip through UTF-16. The first
            // failed write ends the loop and is reported by returning false.
            const bool written = line.isNarrow() ? writer.writeBytes(line.bytes()) : writer.writeText(line.wide());
            if (!written || !writer.endLine()) return false;
        }
        return writer.finish();
    });
}

}  // namespace numelio::platform
