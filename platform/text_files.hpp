// Numelio's data files: Windows-1252 text, every line ended by CR LF.
//
// Reading accepts CR, LF or CR LF as a line end; a line end at the very end of
// the file does not start another line, so "a\r\nb\r\n" and "a\nb" both read as
// two lines and an empty file reads as no lines at all. Every one of the 256
// byte values decodes to a character that encodes back to the same byte, so a
// file read and written again is unchanged apart from its line ends.
//
// A UTF-8 byte order mark at the start of a file (left by an editor) is
// skipped by the readers; the rest stays Windows-1252. No writer puts one.
//
// Writing goes through QSaveFile: the new content is written beside the old
// file and takes its place only when complete, so a failed write leaves the old
// file whole. Every write, the sync to disk and the final rename are checked:
// a full disk or a file size limit met part way is a failure, the old file
// stays as it was and no temporary file is left behind. Every failure is
// reported through FileStatus; nothing is dropped silently: a character that
// Windows-1252 cannot hold, or a line holding a line break, refuses the write
// instead of storing something else.
//
// A folder that takes no new file but holds a writable file (a read-only
// folder on Unix) is written in place, still checked byte by byte; a failure
// there can leave the file incomplete, and the message says so.
//
// A process killed while writing can leave QSaveFile's temporary file beside
// the file (on systems where it has a name: Windows, and file systems without
// unnamed temporary files). The next write of the same file removes those.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <utility>

namespace numelio::platform {

// Outcome of a file operation: success, or a message for the user that names
// the file and the cause.
struct FileStatus {
    QString error;  // empty on success

    bool ok() const { return error.isEmpty(); }
    static FileStatus success() { return {}; }
    static FileStatus failure(QString message) { return {std::move(message)}; }
};

inline constexpr QByteArrayView Utf8ByteOrderMark{"\xEF\xBB\xBF", 3};

// Splits bytes into lines at CR LF, CR or LF (line ends removed).
QList<QByteArray> splitLines(QByteArrayView bytes);

// Windows-1252 conversions. Windows-1252 is a single-byte code: bytes 0x00 to
// 0x7F and 0xA0 to 0xFF are the characters of the same number, and 0x80 to
// 0x9F a table of 32 (its five unassigned bytes stand for the C1 controls of
// the same number, as Qt's own converter reads them). Numelio converts with
// that table itself rather than through QStringDecoder/QStringEncoder: Qt's
// ICU-backed converter silently gives nothing for texts of 2^29 bytes or 2^30
// characters and more, and one table pass is several times faster. Every size
// here is 64-bit; the whole-text forms need only the memory of their result.
//
// Windows-1252's bytes 0x80 to 0x9F. The five unassigned bytes (0x81, 0x8D,
// 0x8F, 0x90, 0x9D) stand for the C1 control of the same number, so that every
// byte reads and writes back unchanged.
inline constexpr char16_t Windows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The character of one Windows-1252 byte.
inline char16_t decode1252Byte(unsigned char b) {
    return b >= 0x80 && b < 0xA0 ? Windows1252High[b - 0x80] : char16_t(b);
}

// The Windows-1252 byte of `c`, or -1 when it has none.
inline int encode1252Char(char16_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return int(c);
    for (int i = 0; i < 32; ++i)
        if (Windows1252High[i] == c) return 0x80 + i;
    return -1;
}

// `*ok` turns false when a character has no Windows-1252 byte; it is then
// written as 0x1A (a surrogate pair as one 0x1A). Decoding always succeeds.
QString decode1252(QByteArrayView bytes, bool* ok = nullptr);
QByteArray encode1252(QStringView text, bool* ok = nullptr);

// The conversions on spans, for callers that convert piece by piece.
// decode1252Into writes bytes.size() characters to `out`. encode1252Into
// writes one byte per character of `text` to `out` and returns the index of
// the first character without a Windows-1252 byte (written as 0x1A; the rest
// is written all the same), or -1 when there is none. first1252Failure only
// looks for that character.
void decode1252Into(QByteArrayView bytes, char16_t* out);
qsizetype encode1252Into(QStringView text, char* out);
qsizetype first1252Failure(QStringView text);

// The system's local 8-bit encoding (the ANSI code page on Windows, UTF-8 on
// the usual Linux set-up), for texts that other programs of the system read.
QString decodeLocal8Bit(QByteArrayView bytes);
QByteArray encodeLocal8Bit(QStringView text, bool* ok = nullptr);

// Files are read and written in pieces of this many bytes, so that no
// conversion ever holds more than one piece besides the lines themselves.
inline constexpr qsizetype FilePieceSize = qsizetype(1) << 20;

// Splits bytes, given in pieces of any size, into lines: a UTF-8 byte order
// mark at the very start is skipped, lines end at CR LF, CR or LF (a CR LF
// split between two pieces is still one line end), and a line end at the very
// end adds no empty line. A subclass keeps the lines: a line lying whole in one
// piece comes in one call to takeWholeLine; a line spread over pieces comes in
// calls to appendToLine (never empty) and ends with takeLine.
class LineSplitter {
public:
    void feed(QByteArrayView piece);
    void finish();  // the last line, when the bytes did not end with a line end

protected:
    LineSplitter() = default;
    ~LineSplitter() = default;
    virtual void takeWholeLine(QByteArrayView bytes) = 0;
    virtual void appendToLine(QByteArrayView bytes) = 0;
    virtual void takeLine() = 0;

private:
    bool lineOpen_ = false;     // bytes came after the last line end
    bool afterCr_ = false;      // the last byte fed was a CR
    qsizetype startBytes_ = 0;  // bytes of a byte order mark seen so far at the start
    bool started_ = false;      // past the place of a byte order mark
};

// Turns Windows-1252 bytes, given in pieces, into lines as LineSplitter splits
// them. Each line goes to `take` when complete.
class LineDecoder final : public LineSplitter {
public:
    using Take = void (*)(void* context, QString&& line);
    LineDecoder(Take take, void* context) : take_(take), context_(context) {}

private:
    void takeWholeLine(QByteArrayView bytes) override;
    void appendToLine(QByteArrayView bytes) override;
    void takeLine() override;
    Take take_;
    void* context_;
    QString line_;
};

// Reads the file at `path` in pieces of `pieceSize` bytes into `splitter`, and
// finishes it. Fails with a message naming the file when it cannot be opened
// or read, or when the lines do not fit in memory; the caller then drops what
// the splitter kept.
FileStatus readPieces(const QString& path, LineSplitter& splitter, qsizetype pieceSize = FilePieceSize);

// Whole file as raw lines. Fails when the file cannot be opened or read
// (a missing file is a failure too: callers test existence first where a
// missing file has a meaning of its own).
FileStatus readRawLines(const QString& path, QList<QByteArray>& lines);

// Whole Windows-1252 file as lines, read in pieces of `pieceSize` bytes. Fails
// with a message, leaving `lines` empty, when the file cannot be read or the
// lines do not fit in memory.
FileStatus readLines(const QString& path, QStringList& lines, qsizetype pieceSize = FilePieceSize);

// The lines readLines gives for a file holding `bytes` (byte order mark
// skipped, Windows-1252 decoded, split at any line end). `ok` is always true
// (kept for callers written when a converter could be missing).
QStringList decodeLines(QByteArrayView bytes, bool* ok = nullptr);

// Joins raw lines, each followed by CR LF.
QByteArray joinLines(const QList<QByteArray>& lines);

// Encodes lines as Windows-1252, each followed by CR LF. Fails, naming the
// line, when a line holds CR or LF or a character Windows-1252 cannot hold.
FileStatus encodeLines(const QStringList& lines, QByteArray& bytes);

// The check encodeLines and writeLines make before writing anything: a
// failure naming the first line that holds a line break or a character
// Windows-1252 cannot hold.
FileStatus checkLines(const QStringList& lines);

// Gathers bytes for `device` into pieces of `pieceSize` bytes, so that short
// lines cost one write a piece. Each call returns false when the device
// refused a write (its errorString() says why); the caller then stops.
class PieceWriter {
public:
    PieceWriter(QIODevice& device, qsizetype pieceSize);
    // Bytes as they are; a run at least a piece long goes to the device
    // straight from `bytes`, after what was gathered before it.
    bool writeBytes(QByteArrayView bytes);
    // Text as Windows-1252, one byte a character (the caller has checked that
    // every character has one), converted one piece at a time.
    bool writeText(QStringView text);
    bool endLine();  // CR LF
    bool finish();   // writes what is gathered

private:
    bool flush();
    QIODevice& device_;
    qsizetype pieceSize_;
    QByteArray piece_;
    qsizetype used_ = 0;
};

// Writes checked lines (see checkLines) to `device` as Windows-1252 with CR LF,
// converting `pieceSize` bytes at a time. False when the device refused a write
// (its errorString() says why).
bool writeLinesTo(QIODevice& device, const QStringList& lines, qsizetype pieceSize = FilePieceSize);

// Replaces the file's content with `bytes` (QSaveFile), first removing the
// temporary files an earlier, killed write of the same file left behind.
FileStatus writeBytes(const QString& path, const QByteArray& bytes);

// Whether `candidate` is a name QSaveFile gives its temporary file for the
// file `fileName` (names without folders): the name, ".", and six random ASCII
// letters. Only names mixing upper and lower case letters count, so that a
// user's "calc.txt.backup" or "calc.txt.BEFORE" is never taken for one; a
// random name is all one case once in 32 times and then stays.
bool isStaleTemporaryName(const QString& candidate, const QString& fileName);

// Removes, beside `path`, the files whose names isStaleTemporaryName takes for
// temporaries of it and that were last modified at least `minimumAgeSeconds`
// ago (a younger one may belong to another Numelio writing the same file this
// moment). Returns how many went.
int removeStaleTemporaries(const QString& path, int minimumAgeSeconds = 60);

// Replaces the file's content with what `write` writes to the device, with
// the guarantees of writeLines (QSaveFile, checked writes, the sync, stale
// temporaries removed, out of memory a failure). `write` returns false when
// the device refused a write. `inPlaceAllowed` false: a folder that takes no
// new file fails the write instead of having the file rewritten in place (for
// a writer that still reads the old file while it writes).
FileStatus replaceFileWith(const QString& path, const std::function<bool(QIODevice&)>& write,
                           bool inPlaceAllowed = true);

// Writes every byte to `device`; false when it refused one.
bool writeAllTo(QIODevice& device, QByteArrayView bytes);

// Replaces the file's content with `lines`, Windows-1252 with CR LF after each
// line, converted and written piece by piece (no copy of the whole file is
// made in memory). Nothing is written when a line cannot be encoded; running
// out of memory fails the write and keeps the old file.
FileStatus writeLines(const QString& path, const QStringList& lines, qsizetype pieceSize = FilePieceSize);

}  // namespace numelio::platform
