/*
 * Reads, tests, replaces and empties files named relative to a folder, refusing links found below
 * it. Each operation splits the name with partsOf, checks the way to the file and what stands at
 * the last name, and only then touches contents. On POSIX openParent yields a descriptor of the
 * parent folder and later calls name the file relative to it, so renaming a folder meanwhile does
 * not redirect them. On Windows checkWay inspects the growing path and the file is then opened by
 * its full path. Outcomes travel as a ConfinedStatus, which reasonOf and describe turn into
 * messages. relativeInside works on text alone.
 */
#include "platform/confined_files.hpp"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <algorithm>

#ifdef _WIN32
#include <QFileInfo>
#include <QSaveFile>
#include <io.h>
#include <windows.h>
#else
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace numelio::platform {

namespace {

// The parts of a relative name, or nothing when one of them is unusable.
std::optional<QStringList> partsOf(const QString& relative) {
    // System calls take C strings, so a NUL would cut the name short: "a", NUL, "b" would be
    // looked up as "a".
    if (relative.isEmpty() || relative.contains(QChar(0))) return std::nullopt;
    // The split keeps empty parts, so "/a", "a//b" and "a/" are all refused below. A returned list
    // holds at least one part, which is why callers may use back() unchecked.
    const QStringList parts = relative.split(QLatin1Char('/'));
    for (const QString& part : parts)
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String("..")) return std::nullopt;
    return parts;
}

// The three values are filled in by one arg call, so a "%1" inside a file name stays as it is.
QString describe(const QString& folder, const QString& relative, const QString& reason) {
    return QStringLiteral("\"%1/%2\": %3").arg(folder, relative, reason);
}

// Failed leaves the switch and gets the general text at the end.
QString reasonOf(ConfinedStatus status) {
    switch (status) {
    case ConfinedStatus::Ok: return {};
    case ConfinedStatus::Refused: return QStringLiteral("a link or an unusable name; refused.");
    case ConfinedStatus::Missing: return QStringLiteral("no such file or folder.");
    case ConfinedStatus::NotRegular: return QStringLiteral("not a regular file; refused.");
    case ConfinedStatus::TooLarge: return QStringLiteral("too large.");
    case ConfinedStatus::Failed: break;
    }
    return QStringLiteral("cannot be used.");
}

#ifndef _WIN32

// With O_NOFOLLOW, a link at the opened name gives ELOOP, or ENOTDIR when O_DIRECTORY is asked
// too. ENOTDIR also stands for a file where a folder is needed, so both become Refused.
ConfinedStatus statusOfErrno(int error) {
    switch (error) {
    case ENOENT: return ConfinedStatus::Missing;
    case ELOOP:
    case ENOTDIR: return ConfinedStatus::Refused;
    default: return ConfinedStatus::Failed;
    }
}

// A descriptor that closes itself.
class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    // The source is left with -1, so that one object alone closes the descriptor.
    Fd(Fd&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    Fd& operator=(Fd&& other) noexcept {
        // Without this test a self-move would close the descriptor and then keep its dead number.
        if (this != &other) {
            reset();
            fd_ = other.fd_;
            other.fd_ = -1;
        }
        return *this;
    }
    ~Fd() { reset(); }
    void reset() {
        if (fd_ >= 0) ::close(fd_);
        // Forgetting the number matters: the system may hand it out again, and a second close
        // would hit another file.
        fd_ = -1;
    }
    int get() const { return fd_; }
    // The caller takes over the duty to close. replaceInside uses this to see what close returns.
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    bool valid() const { return fd_ >= 0; }

private:
    // The owned descriptor, or -1 for none.
    int fd_;
};

// Opens the folder that holds the last part, walking every part before it
// without following links. The trusted folder itself is opened as named.
Fd openParent(const QString& folder, const QStringList& parts, ConfinedStatus& status) {
    Fd fd(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // Every failure here returns an invalid Fd with the reason in `status`; callers test the Fd
    // first.
    if (!fd.valid()) {
        status = errno == ENOENT ? ConfinedStatus::Missing : ConfinedStatus::Failed;
        return fd;
    }
    // The last part is left to the caller: for "a/b/c.txt" this opens a, then b inside a. A name
    // of one part gives the folder itself.
    for (qsizetype k = 0; k + 1 < parts.size(); ++k) {
        // O_NOFOLLOW guards only the final component of a path, so each part needs an openat of
        // its own, relative to the folder opened just before.
        Fd next(::openat(fd.get(), QFile::encodeName(parts.at(k)).constData(),
                         O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!next.valid()) {
            status = statusOfErrno(errno);
            return Fd();
        }
        fd = std::move(next);
    }
    status = ConfinedStatus::Ok;
    return fd;
}

// What is at `name` in the folder `dir`, links not followed.
ConfinedStatus kindAt(int dir, const QByteArray& name, struct stat& st) {
    // The link itself is described, not its target, otherwise the S_ISLNK test could not see it.
    // `st` is filled only when this call succeeds; readInside then takes the size from it.
    if (::fstatat(dir, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) return statusOfErrno(errno);
    if (S_ISLNK(st.st_mode)) return ConfinedStatus::Refused;
    if (!S_ISREG(st.st_mode)) return ConfinedStatus::NotRegular;
    return ConfinedStatus::Ok;
}

// write may accept fewer bytes than asked, so the loop advances by what was taken. On false, errno
// still holds the reason. Empty input succeeds without a call.
bool writeAll(int fd, QByteArrayView bytes) {
    const char* data = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        // At most 1 MiB goes into one call: 2.5 MiB takes three when each is accepted whole.
        const ssize_t written = ::write(fd, data, size_t(std::min<qsizetype>(left, 1 << 20)));
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += written;
        left -= written;
    }
    return true;
}

#endif

}  // namespace

// With folder "/data", "sub/../a.txt" becomes "/data/a.txt" and gives "a.txt", while "../x"
// becomes "/x" and gives nothing.
std::optional<QString> relativeInside(const QString& folder, const QString& path) {
    if (path.isEmpty() || path.contains(QChar(0))) return std::nullopt;
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString root = QDir::cleanPath(QDir(folder).absolutePath());
    const QString full = QDir::cleanPath(QDir::isAbsolutePath(p) ? p : root + QLatin1Char('/') + p);
    // The closing "/" keeps "/database/x" from passing as inside "/data". A root of "/" already
    // has it.
    const QString prefix = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
#ifdef _WIN32
    const Qt::CaseSensitivity cs = Qt::CaseInsensitive;
#else
    const Qt::CaseSensitivity cs = Qt::CaseSensitive;
#endif
    // A path equal to the folder itself is no longer than the prefix and gives nothing.
    if (full.size() <= prefix.size() || !full.startsWith(prefix, cs)) return std::nullopt;
    return full.mid(prefix.size());
}

#ifndef _WIN32

// The file is examined twice, by name before opening and by descriptor after. `maxBytes` must
// leave room for the + 1 used below.
ConfinedRead readInside(const QString& folder, const QString& relative, qint64 maxBytes) {
    ConfinedRead result;
    const std::optional<QStringList> parts = partsOf(relative);
    if (!parts) {
        result.status = ConfinedStatus::Refused;
        return result;
    }
    Fd dir = openParent(folder, *parts, result.status);
    if (!dir.valid()) return result;
    const QByteArray name = QFile::encodeName(parts->back());
    struct stat st;
    // Looked at before opening: opening a device may itself do something.
    result.status = kindAt(dir.get(), name, st);
    if (result.status != ConfinedStatus::Ok) return result;
    // This spares opening a file known to be too large. The size may still change, so the count of
    // bytes read decides again at the end.
    if (st.st_size > maxBytes) {
        result.status = ConfinedStatus::TooLarge;
        return result;
    }
    // O_NOFOLLOW fails if the name has become a link since the look above; O_NONBLOCK keeps the
    // open from waiting for a writer if it has become a pipe.
    Fd fd(::openat(dir.get(), name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!fd.valid() || ::fstat(fd.get(), &st) != 0) {
        result.status = statusOfErrno(errno);
        return result;
    }
    // What was opened decides, not what the name showed a moment before: a
    // file swapped in meanwhile must be regular too, and a file with a second
    // name may be one from outside (a hard link needs no rights on it).
    if (!S_ISREG(st.st_mode)) {
        result.status = ConfinedStatus::NotRegular;
        return result;
    }
    if (st.st_nlink > 1) {
        result.status = ConfinedStatus::Refused;
        return result;
    }
    QByteArray bytes;
    // The extra byte lets the final read report the end without growing the buffer: a 100-byte
    // file gets 101 bytes, the first read fills 100 and the next returns 0.
    bytes.resize(qsizetype(std::min<qint64>(std::max<qint64>(st.st_size, 0), maxBytes)) + 1);
    qsizetype have = 0;
    for (;;) {
        if (have == bytes.size()) {
            // The file grew while being read: read one byte past the limit at most.
            if (have > maxBytes) break;
            // With a limit of 10000, a full buffer of 101 bytes grows to 4298, then to 10001, the
            // cap. As `have` is at most `maxBytes` here, the buffer really grows, and read is not
            // asked for zero bytes, whose result of 0 would look like the end.
            bytes.resize(qsizetype(std::min<qint64>(qint64(have) * 2 + 4096, maxBytes + 1)));
        }
        const ssize_t got = ::read(fd.get(), bytes.data() + have, size_t(bytes.size() - have));
        if (got < 0) {
            if (errno == EINTR) continue;
            result.status = ConfinedStatus::Failed;
            return result;
        }
        if (got == 0) break;
        have += got;
    }
    if (have > maxBytes) {
        result.status = ConfinedStatus::TooLarge;
        return result;
    }
    // Drops the spare bytes that no read filled. Bytes reach the result only here, so any other
    // status leaves it empty.
    bytes.truncate(have);
    result.bytes = std::move(bytes);
    result.status = ConfinedStatus::Ok;
    return result;
}

// A file with several names counts as regular here, although readInside refuses it.
bool regularFileInside(const QString& folder, const QString& relative) {
    const std::optional<QStringList> parts = partsOf(relative);
    if (!parts) return false;
    ConfinedStatus status;
    Fd dir = openParent(folder, *parts, status);
    if (!dir.valid()) return false;
    struct stat st;
    return kindAt(dir.get(), QFile::encodeName(parts->back()), st) == ConfinedStatus::Ok;
}

// The link count is not tested: the rename gives this name a new file, and other names of the old
// one keep the old contents.
FileStatus replaceInside(const QString& folder, const QString& relative, QByteArrayView bytes) {
    const std::optional<QStringList> parts = partsOf(relative);
    if (!parts) return FileStatus::failure(describe(folder, relative, reasonOf(ConfinedStatus::Refused)));
    ConfinedStatus status;
    Fd dir = openParent(folder, *parts, status);
    if (!dir.valid()) return FileStatus::failure(describe(folder, relative, reasonOf(status)));
    const QByteArray name = QFile::encodeName(parts->back());
    struct stat st;
    status = kindAt(dir.get(), name, st);
    // Missing is accepted because the file may be created; a missing parent folder has already
    // failed above.
    if (status != ConfinedStatus::Ok && status != ConfinedStatus::Missing)
        return FileStatus::failure(describe(folder, relative, reasonOf(status)));
    // A fixed hidden name, so that one left by a killed run is replaced.
    const QByteArray temporary = "." + name + ".numelio-new";
    ::unlinkat(dir.get(), temporary.constData(), 0);
    // O_EXCL fails if anything stands at the temporary name, so nothing existing is written into;
    // this is why the leftover is unlinked first. The new file's mode is 0666 less the umask, not
    // the old file's mode.
    Fd out(::openat(dir.get(), temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (!out.valid()) return FileStatus::failure(describe(folder, relative, QString::fromLocal8Bit(std::strerror(errno))));
    const bool written = writeAll(out.get(), bytes);
    // Kept now, since the close below may change errno.
    const int writeError = errno;
    // Closed by hand because some file systems report a failed write only at close. release()
    // keeps the destructor from closing again.
    const bool closed = ::close(out.release()) == 0;
    if (!written || !closed) {
        const int error = written ? errno : writeError;
        ::unlinkat(dir.get(), temporary.constData(), 0);
        return FileStatus::failure(describe(folder, relative, QString::fromLocal8Bit(std::strerror(error))));
    }
    // The rename replaces the name itself, never a file a link points to.
    if (::renameat(dir.get(), temporary.constData(), dir.get(), name.constData()) != 0) {
        // Read before unlinkat, which may overwrite it.
        const int error = errno;
        ::unlinkat(dir.get(), temporary.constData(), 0);
        return FileStatus::failure(describe(folder, relative, QString::fromLocal8Bit(std::strerror(error))));
    }
    return FileStatus::success();
}

FileStatus emptyInside(const QString& folder, const QString& relative) {
    const std::optional<QStringList> parts = partsOf(relative);
    if (!parts) return FileStatus::failure(describe(folder, relative, reasonOf(ConfinedStatus::Refused)));
    ConfinedStatus status;
    Fd dir = openParent(folder, *parts, status);
    if (!dir.valid()) {
        // Without its folder the file cannot exist, so there is nothing to empty.
        if (status == ConfinedStatus::Missing) return FileStatus::success();
        return FileStatus::failure(describe(folder, relative, reasonOf(status)));
    }
    const QByteArray name = QFile::encodeName(parts->back());
    struct stat st;
    status = kindAt(dir.get(), name, st);
    if (status == ConfinedStatus::Missing) return FileStatus::success();
    if (status != ConfinedStatus::Ok) return FileStatus::failure(describe(folder, relative, reasonOf(status)));
    // O_TRUNC is left out on purpose: it would empty the file before its kind and link count are
    // known. Without O_CREAT, a file deleted since the look gives a failure.
    Fd fd(::openat(dir.get(), name.constData(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!fd.valid() || ::fstat(fd.get(), &st) != 0)
        return FileStatus::failure(describe(folder, relative, reasonOf(ConfinedStatus::Failed)));
    // The opened file decides: it must be regular, and a second name for it
    // may lie outside (a link made after the look above counts too), so such
    // a file is left alone.
    if (!S_ISREG(st.st_mode))
        return FileStatus::failure(describe(folder, relative, reasonOf(ConfinedStatus::NotRegular)));
    if (st.st_nlink > 1) return FileStatus::failure(describe(folder, relative, reasonOf(ConfinedStatus::Refused)));
    // Works on the descriptor just examined, so a later change of the name cannot divert it.
    if (::ftruncate(fd.get(), 0) != 0)
        return FileStatus::failure(describe(folder, relative, reasonOf(ConfinedStatus::Failed)));
    return FileStatus::success();
}

#else  // _WIN32: links and junctions are refused by looking at every part.

namespace {
// Whether the opened file is a plain file with one name only (a hard link
// may give a file from outside a second name inside).
bool singleNamedFile(const QFile& file) {
    // `file` must be open. The handle still belongs to it and must not be closed here.
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(file.handle()));
    BY_HANDLE_FILE_INFORMATION info;
    return handle != INVALID_HANDLE_VALUE && ::GetFileInformationByHandle(handle, &info) &&
           (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0 &&
           info.nNumberOfLinks == 1;
}

// Returns the status of the first unsuitable part: for "a/b.txt" it looks at "a", then "a/b.txt".
// `folder` itself is not examined.
ConfinedStatus checkWay(const QString& folder, const QStringList& parts) {
    QString path = QDir::cleanPath(folder);
    for (qsizetype k = 0; k < parts.size(); ++k) {
        path += QLatin1Char('/') + parts.at(k);
        const QFileInfo info(path);
        // Links are tested before exists(), which follows them: a broken link would otherwise
        // count as Missing, which replaceInside and emptyInside accept.
        if (info.isSymLink() || info.isJunction() || info.isShortcut()) return ConfinedStatus::Refused;
        if (!info.exists()) return ConfinedStatus::Missing;
        // A file where a folder is needed is Refused, as ENOTDIR is on POSIX.
        if (k + 1 < parts.size() && !info.isDir()) return ConfinedStatus::Refused;
        if (k + 1 == parts.size() && !info.isFile()) return ConfinedStatus::NotRegular;
    }
    return ConfinedStatus::Ok;
}
}  // namespace

ConfinedRead readInside(const QString& folder, const QString& relative, qint64 maxBytes) {
    ConfinedRead result;
    const std::optional<QStringList> parts = partsOf(relative);
    if (!parts) {
        result.status = ConfinedStatus::Refused;
        return result;
    }
    result.status = checkWay(folder, *parts);
    if (result.status != ConfinedStatus::Ok) return result;
    QFile file(QDir::cleanPath(folder) + QLatin1Char('/') + relative);
    if (file.size() > maxBytes) {
        result.status = ConfinedStatus::TooLarge;
        return result;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        result.status = ConfinedStatus::Failed;
        return result;
    }
    if (!singleNamedFile(file)) {
        result.status = ConfinedStatus::Refused;
        return result;
    }
    // One byte above the limit is enough to tell that the file is too large, without reading the
    // rest.
    result.bytes = file.read(maxBytes + 1);
    if (result.bytes.size() > maxBytes) {
        result.bytes.clear();
        result.status = ConfinedStatus::TooLarge;
    }
    return result;
}

bool regularFileInside(const QString& folder, const QString& relative) {
    const std::optional<QStringList> parts = partsOf(relative);
    // The test of `parts` must come first, as an empty optional may not be dereferenced.
    return parts && checkWay(folder, *parts) == ConfinedStatus::Ok;
}

FileStatus replaceInside(const QString& folder, const QString& relative, QByteArrayView bytes) {
    const std::optional<QStringList> parts = partsOf(relative);
    if (!parts) return FileStatus::failure(describe(folder, relative, reasonOf(ConfinedStatus::Refused)));
    const ConfinedStatus status = checkWay(folder, *parts);
    // Missing can also mean a folder on the way; the open below then fails, since QSaveFile
    // creates no folders.
    if (status != ConfinedStatus::Ok && status != ConfinedStatus::Missing)
        return FileStatus::failure(describe(folder, relative, reasonOf(status)));
    QSaveFile file(QDir::cleanPath(folder) + QLatin1Char('/') + relative);
    // QSaveFile writes to a temporary file, and commit puts it in place. If a step before commit
    // fails, the chain stops and the destructor discards the temporary file.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes.data(), bytes.size()) != bytes.size() || !file.commit())
        return FileStatus::failure(describe(folder, relative, file.errorString()));
    return FileStatus::success();
}

FileStatus emptyInside(const QString& folder, const QString& relative) {
    const std::optional<QStringList> parts = partsOf(relative);
    if (!parts) return FileStatus::failure(describe(folder, relative, reasonOf(ConfinedStatus::Refused)));
    const ConfinedStatus status = checkWay(folder, *parts);
    if (status == ConfinedStatus::Missing) return FileStatus::success();
    if (status != ConfinedStatus::Ok) return FileStatus::failure(describe(folder, relative, reasonOf(status)));
    // Opened without truncating, looked at, then emptied.
    QFile file(QDir::cleanPath(folder) + QLatin1Char('/') + relative);
    // ExistingOnly keeps a file deleted since checkWay from being created anew.
    if (!file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly))
        return FileStatus::failure(describe(folder, relative, file.errorString()));
    if (!singleNamedFile(file)) return FileStatus::failure(describe(folder, relative, reasonOf(ConfinedStatus::Refused)));
    if (!file.resize(0)) return FileStatus::failure(describe(folder, relative, file.errorString()));
    return FileStatus::success();
}

#endif

}  // namespace numelio::platform
