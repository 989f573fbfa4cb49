// The advertisement rotation's file and page rules, free of windows and of the
// network: the readers of the online index, the offline index and the
// replacement list, the names of the buffer files, the check of a replacement
// target, and the rewriting of a downloaded page's image addresses.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace numelio::publ {

// Most online pages an index may announce, most offline pages an offline
// index may list, most buffer files recorded for emptying at shutdown.
inline constexpr int MaxOnlinePages = 20;
inline constexpr int MaxOfflinePages = 10;
inline constexpr int MaxBufferNames = 1000;

// Byte limits of one download: an index, a page or a list; an image or a
// replacement file.
inline constexpr qint64 TextLimit = 4 * 1024 * 1024;
inline constexpr qint64 FileLimit = 16 * 1024 * 1024;

// Folders and files below the working folder, in the program's own spelling
// (backslashes); toLocalPath turns them into paths of this system.
inline constexpr char PublFolder[] = "Publ";
inline constexpr char BufferFolder[] = "Publ\\TMP";
inline constexpr char PlaceholderImage[] = "Publ\\TMP\\ErroOpenImagePubl.png";

// A name in the program's spelling with "/" for every "\".
QString toLocalPath(const QString& name);

// "Publ\TMP\Buffer(i).Html" and "Publ\TMP\Buffer(i)Img(k)" + extension.
QString bufferPageName(int page);
QByteArray bufferImageName(int page, int counter, QByteArrayView extension);

// A line read as a whole number from `min` to `max`: decimal digits only,
// spaces around them allowed.
std::optional<int> wholeNumber(QByteArrayView line, int min, int max);

// The page count of an online index (line 1, 0..20), or nothing when the index
// has no text or line 1 is not such a number.
std::optional<int> onlinePageCount(const QList<QByteArray>& lines);

// The page count of an offline index (line 1, 0..10), or nothing.
std::optional<int> offlinePageCount(const QList<QByteArray>& lines);

// Line `n` (1-based) of a file read as lines; empty when the file is shorter.
QByteArray lineAt(const QList<QByteArray>& lines, int n);

// The pairs (address, target) of a replacement list: line 1 a positive even
// count m, then for j = 1..m/2 line 2j the address and line 2j + 1 the target,
// as far as the list holds both lines. Any other line 1 gives no pairs.
struct Replacement {
    QByteArray address;
    QByteArray target;
};
QList<Replacement> replacementPairs(const QList<QByteArray>& lines);

// The local path (with "/") under which a replacement target may be written:
// a relative path of the program's spelling (either slash) whose first part is
// the folder Publ and which names something inside it, with no ".." part, no
// drive letter, no ":" and no empty name. Nothing for any other target.
std::optional<QString> safePublTarget(const QString& target);

// The extension of an image address: from the leftmost "." among its last five
// characters to its end (letter case kept); empty when there is none.
QByteArray imageExtension(QByteArrayView address);

// ".bmp", ".jpg", ".jpeg", ".png" or ".xpm" in any letter case.
bool isPictureExtension(QByteArrayView extension);

// Alterar_HtmlOnLine_HtmlOffLine, one image at a time so that each image can
// be downloaded between steps. Image addresses are found from the end of the
// page towards its start: for every "img" (any letter case, anywhere in the
// text) the first "src" after it, then the first double quote after that "src"
// opens the address and the next double quote closes it; the scan does not
// look past the page's initial length. Each address whose extension names a
// picture type gets the local name Buffer(page)Img(counter) with the counter
// counting from -2; the address is then replaced either by that name (its
// picture was stored) or by the placeholder picture's name.
//
// Work is linear in the page's length apart from the replacements themselves.
class ImageRewriter {
public:
    ImageRewriter(QByteArray page, int pageNumber);

    // Finds the next address; false when the start of the page is reached.
    bool next();
    // The address found by next(), and its local name (empty: no picture type).
    const QByteArray& address() const { return address_; }
    const QByteArray& localName() const { return localName_; }
    // Puts the local name (stored) or the placeholder's name in the address's
    // place.
    void replace(bool stored);

    // The page with the replacements made so far.
    QByteArray text() const;

private:
    // The text is the original page up to headEnd_, then the address last
    // replaced (current_), then the rest (tail_, its pieces last first). Every
    // replacement lies at or before the previous one, so the head is never
    // copied and the whole rewriting stays linear in the page's length.
    char charAt(qsizetype pos) const;
    bool matchesAt(qsizetype p, const char* word) const;
    qsizetype findQuote(qsizetype from, qsizetype end) const;
    qsizetype firstQuoteFrom(qsizetype from);
    qsizetype quoteAfter(qsizetype open);

    QByteArray orig_;
    qsizetype headEnd_;
    QByteArray current_;
    QList<QByteArray> tail_;
    qsizetype size_;
    qsizetype initialLength_;
    qsizetype p_;
    int page_;
    int counter_ = -2;
    qsizetype firstSrc_ = -1;    // first "src" at or after the position last examined
    qsizetype quoteFrom_ = -1;   // firstQuote_ is the first quote at or after quoteFrom_
    qsizetype firstQuote_ = -1;
    qsizetype closeFor_ = -1;    // closeQuote_ is the first quote after closeFor_
    qsizetype closeQuote_ = -1;
    qsizetype addressStart_ = -1;
    qsizetype addressEnd_ = -1;
    QByteArray address_;
    QByteArray localName_;
};

// The whole rewriting at once: `store` is asked for every address that has a
// local name and answers whether the picture was stored under it.
using StorePicture = std::function<bool(const QByteArray& address, const QByteArray& localName)>;
QByteArray Alterar_HtmlOnLine_HtmlOffLine(QByteArray page, int pageNumber, const StorePicture& store);

// The text of a file read as lines, each line followed by CR LF.
QByteArray textOfLines(const QList<QByteArray>& lines);

// Whether a file name (no folder) is one the rotation gives its buffer files:
// "Buffer(" i ").Html" or "Buffer(" i ")Img(" k ")" + extension, any case.
bool isBufferFileName(const QString& fileName);

// ListaBuffer: the buffer files written during this run, at most 1000 names,
// each once (a name written again by a later activation is the same file).
class ListaBuffer {
public:
    // BufferIncluir: records `name` unless it is recorded already or 1000
    // names are.
    void BufferIncluir(const QString& name);
    // Whether `name` is recorded or can still be.
    bool canRecord(const QString& name) const;
    const QStringList& names() const { return names_; }

private:
    QStringList names_;
};

}  // namespace numelio::publ
