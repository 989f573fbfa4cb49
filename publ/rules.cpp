/*
 * Turns index text, path names and page markup into values the rotation can act on, such as page
 * counts, replacement pairs, checked targets, buffer names and rewritten pages. ImageRewriter
 * works as a loop: next() finds an address, the caller answers with replace(), and once next()
 * returns false text() joins the result. It scans from the page's end towards its start and holds
 * the text as an untouched head, the name put in last and a list of tail pieces, so the positions
 * still to be scanned stay valid after each replacement.
 */
#include "publ/rules.hpp"

#include <QDir>
#include <QRegularExpression>

#include <algorithm>

namespace numelio::publ {

// Applying this to a path that is already converted changes nothing, so callers may convert a name
// more than once.
QString toLocalPath(const QString& name) {
    QString path = name;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return path;
}

QString bufferPageName(int page) {
    return QStringLiteral("%1\\Buffer(%2).Html").arg(QLatin1String(BufferFolder)).arg(page);
}

// The extension is appended as it stands, with its dot and letter case. next() passes only one
// that isPictureExtension accepted, so no folder separator from an address can reach the file
// name.
QByteArray bufferImageName(int page, int counter, QByteArrayView extension) {
    return QByteArray(BufferFolder) + "\\Buffer(" + QByteArray::number(page) + ")Img(" + QByteArray::number(counter) +
           ")" + extension.toByteArray();
}

// Blank text, a sign or any other non-digit gives nullopt instead of 0, so callers can tell a
// damaged count from a real zero.
std::optional<int> wholeNumber(QByteArrayView line, int min, int max) {
    const QByteArrayView digits = line.trimmed();
    // Nine digits at most keep the sum within a 32-bit int, as 999999999 is below 2147483647;
    // leading zeros use up digits too.
    if (digits.isEmpty() || digits.size() > 9) return std::nullopt;
    int value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value < min || value > max) return std::nullopt;
    return value;
}

// A count of 0 is valid: the loader then requests no page and goes straight on to the replacement
// list, whereas nullopt sends it offline.
std::optional<int> onlinePageCount(const QList<QByteArray>& lines) {
    if (lines.isEmpty()) return std::nullopt;
    return wholeNumber(lines.front(), 0, MaxOnlinePages);
}

std::optional<int> offlinePageCount(const QList<QByteArray>& lines) {
    if (lines.isEmpty()) return std::nullopt;
    return wholeNumber(lines.front(), 0, MaxOfflinePages);
}

// n counts from 1. Outside the list the result is an empty line, which the rotation treats like a
// blank entry and passes over.
QByteArray lineAt(const QList<QByteArray>& lines, int n) {
    if (n < 1 || n > lines.size()) return {};
    return lines.at(n - 1);
}

QList<Replacement> replacementPairs(const QList<QByteArray>& lines) {
    QList<Replacement> pairs;
    if (lines.isEmpty()) return pairs;
    const std::optional<int> m = wholeNumber(lines.front(), 1, 999999999);
    // The count is of lines, not pairs, so an odd one discards the whole list.
    if (!m || *m % 2 != 0) return pairs;
    // The second test stops at the last complete pair when the list is shorter than its count:
    // with a count of 4 but only 4 lines in all, j = 1 takes indexes 1 and 2, and j = 2 would need
    // a fifth line.
    for (int j = 1; j <= *m / 2 && 2 * j + 1 <= lines.size(); ++j)
        pairs.append({lines.at(2 * j - 1), lines.at(2 * j)});
    return pairs;
}

std::optional<QString> safePublTarget(const QString& target) {
    const QString path = toLocalPath(target.trimmed());
    // Backslashes are already slashes here, so this also turns away names starting with a
    // backslash and drive letters such as "C:".
    if (path.isEmpty() || path.startsWith(QLatin1Char('/')) || path.contains(QLatin1Char(':')))
        return std::nullopt;
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.size() < 2 || parts.front().compare(QLatin1String(PublFolder), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    // The first part matched without regard to case, so the constant's own spelling replaces it
    // and the result names one folder on case-sensitive systems.
    QStringList kept{QLatin1String(PublFolder)};
    for (qsizetype k = 1; k < parts.size(); ++k) {
        const QString& part = parts.at(k);
        if (part == QLatin1String("..")) return std::nullopt;
        if (part == QLatin1String(".")) continue;
        if (part.contains(QChar(0))) return std::nullopt;
        kept.append(part);
    }
    // Dropped "." parts can leave the folder alone, as in "Publ/.", which names no file.
    if (kept.size() < 2) return std::nullopt;
    return kept.join(QLatin1Char('/'));
}

QByteArray imageExtension(QByteArrayView address) {
    // Five characters are enough for ".jpeg". An address with a query after the extension, such as
    // "a.png?x", has no dot in that stretch and gives an empty extension.
    const qsizetype from = std::max<qsizetype>(0, address.size() - 5);
    for (qsizetype k = from; k < address.size(); ++k)
        if (address[k] == '.') return address.sliced(k).toByteArray();
    return {};
}

bool isPictureExtension(QByteArrayView extension) {
    const QByteArray lower = extension.toByteArray().toLower();
    return lower == ".bmp" || lower == ".jpg" || lower == ".jpeg" || lower == ".png" || lower == ".xpm";
}

ImageRewriter::ImageRewriter(QByteArray page, int pageNumber)
    : orig_(std::move(page)),
      headEnd_(orig_.size()),
      size_(orig_.size()),
      initialLength_(orig_.size()),
      p_(orig_.size()),
      page_(pageNumber) {}

// Positions refer to the text as rewritten so far: the head, then current_, then the tail pieces
// from last to first, because the piece added last lies nearest the head.
char ImageRewriter::charAt(qsizetype pos) const {
    if (pos < headEnd_) return orig_[pos];
    pos -= headEnd_;
    if (pos < current_.size()) return current_[pos];
    pos -= current_.size();
    for (qsizetype k = tail_.size() - 1; k >= 0; --k) {
        if (pos < tail_[k].size()) return tail_[k][pos];
        pos -= tail_[k].size();
    }
    return '\0';
}

// The word must be three lower-case letters; only the page's side is folded, and only for ASCII.
bool ImageRewriter::matchesAt(qsizetype p, const char* word) const {
    if (p < 0 || p + 3 > size_) return false;
    for (int k = 0; k < 3; ++k) {
        char c = charAt(p + k);
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c != word[k]) return false;
    }
    return true;
}

// The first double quote in [from, end), or -1. The searches of the rewriting
// stay inside the head; the rest is looked at only for completeness.
qsizetype ImageRewriter::findQuote(qsizetype from, qsizetype end) const {
    end = std::min(end, size_);
    const qsizetype inHead = std::min(end, headEnd_);
    if (from < inHead) {
        const qsizetype found = QByteArrayView(orig_).sliced(from, inHead - from).indexOf('"');
        if (found >= 0) return from + found;
    }
    for (qsizetype pos = std::max(from, headEnd_); pos < end; ++pos)
        if (charAt(pos) == '"') return pos;
    return -1;
}

// Positions before the last address replaced never change, and the position
// examined only moves towards the start, so the first quote at or after a
// position is kept and only the stretch to its left searched again.
qsizetype ImageRewriter::firstQuoteFrom(qsizetype from) {
    if (quoteFrom_ >= 0 && from <= quoteFrom_) {
        const qsizetype found = findQuote(from, quoteFrom_);
        if (found >= 0) firstQuote_ = found;
    } else {
        firstQuote_ = findQuote(from, size_);
    }
    quoteFrom_ = from;
    return firstQuote_;
}

// The same for the quote that closes an address: the previous opening quote is
// itself the first quote after any later-found opening quote to its left.
qsizetype ImageRewriter::quoteAfter(qsizetype open) {
    if (open == closeFor_) return closeQuote_;
    if (closeFor_ > open) {
        const qsizetype found = findQuote(open + 1, closeFor_);
        closeQuote_ = found >= 0 ? found : closeFor_;
    } else {
        closeQuote_ = findQuote(open + 1, size_);
    }
    closeFor_ = open;
    return closeQuote_;
}

bool ImageRewriter::next() {
    address_.clear();
    localName_.clear();
    while (p_ >= 0) {
        // The position moves on before any test, so the next call resumes to the left of this
        // match and the scan ends after position 0.
        const qsizetype p = p_--;
        // Scanning leftwards makes this the nearest "src" to the right of the position examined.
        // An "img" without its own therefore takes that of a later tag, possibly one already
        // replaced.
        if (matchesAt(p, "src")) firstSrc_ = p;
        if (!matchesAt(p, "img")) continue;
        if (firstSrc_ < 0 || firstSrc_ >= initialLength_) continue;
        // Quotes at or beyond the page's original length are not used, even when longer names have
        // made the text grow.
        const qsizetype limit = std::min(initialLength_, size_);
        const qsizetype open = firstQuoteFrom(firstSrc_ + 3);
        if (open < 0 || open >= limit) continue;
        const qsizetype close = quoteAfter(open);
        if (close < 0 || close >= limit) continue;
        addressStart_ = open + 1;
        addressEnd_ = close;
        // The same address found again now holds the name put in by replace(), so that name is
        // what address() returns.
        if (addressStart_ == headEnd_ && addressEnd_ == headEnd_ + current_.size()) {
            address_ = current_;
        } else {
            address_.resize(addressEnd_ - addressStart_);
            for (qsizetype k = addressStart_; k < addressEnd_; ++k) address_[k - addressStart_] = charAt(k);
        }
        const QByteArray extension = imageExtension(address_);
        // The counter advances for picture types only; other addresses leave the local name empty
        // and end up with the placeholder.
        if (isPictureExtension(extension)) localName_ = bufferImageName(page_, counter_++, extension);
        return true;
    }
    return false;
}

// Takes effect once for each successful next(): the positions are reset to -1 at the end, so a
// further call does nothing.
void ImageRewriter::replace(bool stored) {
    if (addressStart_ < 0) return;
    const QByteArray name = (stored && !localName_.isEmpty()) ? localName_ : QByteArray(PlaceholderImage);
    if (addressStart_ == headEnd_ && addressEnd_ == headEnd_ + current_.size()) {
        // The address replaced last time, replaced again.
    } else if (addressEnd_ <= headEnd_) {
        // The old name goes in before the stretch that precedes it, since the tail is read
        // backwards. For <img src="a.png"><img src="b.jpg"> the second address (27 to 32) goes
        // first and cuts the head to 27; the first (10 to 15) then stores that name, then the 12
        // characters from 15 to 27, and cuts the head to 10.
        tail_.append(current_);
        tail_.append(orig_.sliced(addressEnd_, headEnd_ - addressEnd_));
        headEnd_ = addressStart_;
    } else {
        // Not expected: fall back to one flat text.
        QByteArray flat = text();
        flat.replace(addressStart_, addressEnd_ - addressStart_, name);
        orig_ = std::move(flat);
        tail_.clear();
        current_.clear();
        headEnd_ = orig_.size();
        size_ = orig_.size();
        closeQuote_ = addressStart_ + name.size();
        addressStart_ = addressEnd_ = -1;
        return;
    }
    size_ += name.size() - (addressEnd_ - addressStart_);
    current_ = name;
    // The closing quote moved with the new name; quotes before it did not.
    closeQuote_ = addressStart_ + name.size();
    addressStart_ = addressEnd_ = -1;
}

QByteArray ImageRewriter::text() const {
    QByteArray text;
    text.reserve(size_);
    text += QByteArrayView(orig_).first(headEnd_);
    text += current_;
    for (qsizetype k = tail_.size() - 1; k >= 0; --k) text += tail_[k];
    return text;
}

// Runs the same loop as the rotation's requestPicture() but without waiting on downloads. The
// store is asked only about picture types, and an empty store gives every address the placeholder.
QByteArray Alterar_HtmlOnLine_HtmlOffLine(QByteArray page, int pageNumber, const StorePicture& store) {
    ImageRewriter rewriter(std::move(page), pageNumber);
    while (rewriter.next()) {
        const bool stored = !rewriter.localName().isEmpty() && store && store(rewriter.address(), rewriter.localName());
        rewriter.replace(stored);
    }
    return rewriter.text();
}

// The last line gets its line end too, so the text can be longer than the body it was split from.
QByteArray textOfLines(const QList<QByteArray>& lines) {
    QByteArray text;
    for (const QByteArray& line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

// Accepts what bufferPageName and bufferImageName produce without their folder, such as
// "Buffer(3).Html" or "Buffer(1)Img(-2).png". The leftover clean-up empties each file that
// matches, so the pattern must follow any change to those names.
bool isBufferFileName(const QString& fileName) {
    static const QRegularExpression pattern(QStringLiteral("^Buffer\\(\\d+\\)(\\.Html|Img\\(-?\\d+\\).*)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern.match(fileName).hasMatch();
}

// A name beyond the limit is dropped silently, which is why writeBufferFile asks canRecord before
// it writes.
void ListaBuffer::BufferIncluir(const QString& name) {
    if (names_.size() < MaxBufferNames && !names_.contains(name)) names_.append(name);
}

// A full list still admits a name it already holds, so later activations can overwrite their
// earlier buffer files.
bool ListaBuffer::canRecord(const QString& name) const {
    return names_.size() < MaxBufferNames || names_.contains(name);
}

}  // namespace numelio::publ
