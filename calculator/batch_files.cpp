/*
 * Opens one folder, locks it, finds names in it and reads, replaces, empties or removes its files.
 * A successful open comes first: it stores the path and a sorted list of the entries, which lock
 * reads afresh once it holds the lock. Name lookup uses that list, while the file operations go to
 * the folder itself, so names should be resolved again after locking. Failures of the system calls
 * arrive in a Failure and become text for the caller's error string.
 */
#include "calculator/batch_files.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>

#ifdef _WIN32
#include "calculator/batch_system_windows.hpp"
#endif

namespace numelio::calculator {

namespace {

using batch_system::Failure;
using batch_system::Kind;

// Changes ASCII letters only, whatever the locale; bytes of other characters must match exactly.
char lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

// What stands in a file's place when it is not a regular file.
std::string kindText(Kind kind) {
    switch (kind) {
    case Kind::Folder: return "is a folder";
    case Kind::Pipe: return "is a pipe";
    case Kind::Device: return "is a device";
    case Kind::Socket: return "is a socket";
#ifdef _WIN32
    case Kind::Link: return "is a symbolic link or junction";
#else
    case Kind::Link: return "is a symbolic link";
#endif
    default: return "is not a regular file";
    }
}

constexpr const char* RegularOnly = "; batch files must be regular files";

// The message for a failed call on the file shown as `shown`.
std::string message(const std::string& shown, const Failure& failure) {
    // A file of the wrong kind has no system error text, so the sentence is built from its kind,
    // as in "./input.txt is a folder; batch files must be regular files".
    if (failure.cause == Failure::Cause::NotRegular) return shown + " " + kindText(failure.kind) + RegularOnly;
    return shown + ": " + failure.text;
}

// A temporary file's name for `name`: hidden, fixed, so that one left behind
// by a killed run is found and removed by the next run that writes `name`.
std::string temporaryName(const std::string& name) { return "." + name + ".numelio-new"; }

#ifdef _WIN32
constexpr char Separator = '\\';
#else
constexpr char Separator = '/';
#endif

}  // namespace

// Members are destroyed in reverse order of declaration, so lock_ goes before folder_.
BatchFolder::~BatchFolder() = default;

bool BatchFolder::open(const std::string& path, std::string& error) {
    // Stored before the folder is opened, because the messages below and display show it.
    path_ = path.empty() ? std::string(".") : path;
    Failure failure;
    if (!folder_.open(path_, failure)) {
        error = "the folder of the batch files, \"" + path_ + "\" (line 7 of CONFIG.INI), cannot be used: " +
                failure.text;
        return false;
    }
    if (!folder_.list(entries_, failure)) {
        error = "the folder of the batch files, \"" + path_ + "\", cannot be listed: " + failure.text;
        return false;
    }
    // resolve needs this order for its binary search, and for a fixed choice among names that
    // differ only in case.
    std::sort(entries_.begin(), entries_.end());
    return true;
}

// Needs path_ from a successful open. Only Locked means that both the lock and the new listing are
// there.
platform::FolderLock::Result BatchFolder::lock(std::chrono::milliseconds wait, std::string& error) {
#ifdef _WIN32
    std::wstring wide;
    // On Windows a std::filesystem::path made from a char string would be read in the process's
    // code page, so the conversion is done explicitly.
    if (!batch_system::windows::toWide(path_, wide)) {
        error = "the folder of the batch files, \"" + path_ + "\", cannot be named in Windows file names";
        return platform::FolderLock::Result::Failed;
    }
    const std::filesystem::path folder(wide);
#else
    const std::filesystem::path folder(path_);
#endif
    std::string why;
    const platform::FolderLock::Result result = lock_.lock(folder, wait, why);
    if (result == platform::FolderLock::Result::Failed) {
        error = "the folder of the batch files, \"" + path_ + "\", cannot be locked: " + why;
        return result;
    }
    if (result == platform::FolderLock::Result::TimedOut) {
        // The cast drops part seconds: a wait of 1500 ms is shown as 1 s.
        error = "another Numelio process (a batch run or a window saving its history) kept the folder of the "
                "batch files, \"" + path_ + "\", busy for " +
                std::to_string(std::chrono::duration_cast<std::chrono::seconds>(wait).count()) +
                " s; input.txt keeps the calculation, run Numelio again to retry (NUMELIO_LOCK_WAIT sets the wait "
                "in seconds)";
        return result;
    }
    // Another run may have created or replaced files while this one waited.
    Failure failure;
    entries_.clear();
    // When this listing fails the result is Failed although the lock has been taken; it stays held
    // until this object is destroyed.
    if (!folder_.list(entries_, failure)) {
        error = "the folder of the batch files, \"" + path_ + "\", cannot be listed: " + failure.text;
        return platform::FolderLock::Result::Failed;
    }
    std::sort(entries_.begin(), entries_.end());
    return result;
}

std::string BatchFolder::resolve(std::string_view name) const {
    if (std::binary_search(entries_.begin(), entries_.end(), name)) return std::string(name);
    // With "INPUT.TXT" and "Input.txt" present, "input.txt" gives "INPUT.TXT", because capitals
    // sort first.
    for (const std::string& entry : entries_)
        if (sameIgnoringCase(entry, name)) return entry;
    // The name of a file still to be created comes back as given.
    return std::string(name);
}

std::string BatchFolder::display(std::string_view name) const {
    std::string shown = path_;
    // A path that already ends in a separator gets no second one; "/" counts on Windows too.
    if (!shown.empty() && shown.back() != '/' && shown.back() != Separator) shown += Separator;
    shown += name;
    return shown;
}

// An early check that lets a caller refuse before it writes anything. It holds only for this
// moment, so the file operations still check for themselves.
bool BatchFolder::checkRegularOrAbsent(const std::string& name, std::string& error) const {
    Failure failure;
    const Kind kind = folder_.kind(name, failure);
    if (kind == Kind::Absent || kind == Kind::Regular) return true;
    // An empty text means that the query worked and found the wrong kind; otherwise the system's
    // own text is kept.
    if (failure.text.empty()) {
        failure.cause = Failure::Cause::NotRegular;
        failure.kind = kind;
    }
    error = message(display(name), failure);
    return false;
}

bool BatchFolder::holdsBytes(const std::string& name) const {
    Failure failure;
    const batch_system::File file = folder_.openRegular(name, batch_system::Folder::Access::Read, failure);
    std::uint64_t size = 0;
    // A name that is there but cannot be opened gives true, so that Modo_Silencioso goes on to its
    // read and reports the cause. Only a missing file, an empty one or a failed size query gives
    // false.
    return file.isOpen() ? file.size(size, failure) && size > 0 : failure.cause != Failure::Cause::Absent;
}

BatchFolder::Read BatchFolder::read(const std::string& name, std::size_t limit, ByteBuffer& bytes,
                                    std::string& error) const {
    Failure failure;
    batch_system::File file = folder_.openRegular(name, batch_system::Folder::Access::Read, failure);
    if (!file.isOpen()) {
        // Neither bytes nor error is touched, so a caller's new buffer still reads as empty;
        // Modo_Silencioso relies on this when there is no history yet.
        if (failure.cause == Failure::Cause::Absent) return Read::Absent;
        error = message(display(name), failure);
        return Read::Failed;
    }
    // The shift turns bytes into whole MiB: 1 << 30 shows as 1024, and a limit under 1 MiB shows
    // as 0.
    const std::string tooLarge = display(name) + " is larger than " + std::to_string(limit >> 20) + " MiB";
    std::uint64_t size = 0;
    if (!file.size(size, failure)) {
        error = message(display(name), failure);
        return Read::Failed;
    }
    // Refused before any memory is taken for it.
    if (size > limit) {
        error = tooLarge;
        return Read::Failed;
    }
    // The size is a hint: a file that grows while it is read is still read to
    // its end, within the limit.
    bytes.size_ = 0;
    // The spare byte leaves room for the read that finds the end: a 10-byte file gets 11, so the
    // second call can return 0 without growing the buffer. It also keeps the capacity above zero
    // for an empty file.
    bytes.capacity_ = std::size_t(size) + 1;
    // Plain new leaves the characters unset; std::make_unique would clear the whole buffer first.
    bytes.data_.reset(new char[bytes.capacity_]);
    for (;;) {
        if (bytes.size_ == bytes.capacity_) {
            // The capacity passes the limit only as limit + 1, so a full buffer of that size
            // proves the file is too large.
            if (bytes.capacity_ > limit) {
                error = tooLarge;
                return Read::Failed;
            }
            // Doubles, but stops one byte past the limit: with limit 100 a full buffer of 61 grows
            // to 101. That extra byte tells a file of exactly 100 bytes from a longer one.
            const std::size_t grown = std::min(limit + 1, bytes.capacity_ * 2);
            std::unique_ptr<char[]> larger(new char[grown]);
            std::memcpy(larger.get(), bytes.data_.get(), bytes.size_);
            bytes.data_ = std::move(larger);
            bytes.capacity_ = grown;
        }
        std::size_t got = 0;
        if (!file.readSome(bytes.data_.get() + bytes.size_, bytes.capacity_ - bytes.size_, got, failure)) {
            error = message(display(name), failure);
            return Read::Failed;
        }
        if (got == 0) break;
        bytes.size_ += got;
    }
    if (!file.close(failure)) {
        error = message(display(name), failure);
        return Read::Failed;
    }
    if (bytes.size_ > limit) {
        error = tooLarge;
        return Read::Failed;
    }
    return Read::Read;
}

bool BatchFolder::replace(const std::string& name, std::string_view bytes, std::string& error, bool flush) const {
    const std::string temporary = temporaryName(name);
    Failure ignored;
    folder_.remove(temporary, ignored);  // one left by a killed run

    Failure failure;
    // Looked at before the temporary file is made, because a POSIX rename would swap out a link or
    // pipe without complaint.
    const Kind old = folder_.kind(name, failure);
    if (old != Kind::Absent && old != Kind::Regular) {
        if (failure.text.empty()) {
            failure.cause = Failure::Cause::NotRegular;
            failure.kind = old;
        }
        error = message(display(name), failure);
        return false;
    }

    batch_system::File file = folder_.createNew(temporary, name, failure);
    if (!file.isOpen()) {
        // Only a denied creation leads to the rewrite in place. Other causes, such as a full disk,
        // are reported with the old file untouched.
        if (old == Kind::Regular && failure.cause == Failure::Cause::Denied) {
            // The folder takes no new file, but the file itself may be writable:
            // rewrite it in place, still checking every byte.
            batch_system::File in = folder_.openRegular(name, batch_system::Folder::Access::Write, failure);
            // Writing comes before truncating: 4 new bytes over 10 old ones leave 6 stale bytes,
            // which the truncation removes. The chain stops at the first failure and reports it.
            // Unlike the rename, a failure here can leave old and new content mixed.
            if (!in.isOpen() || !in.writeAll(bytes, failure) || !in.truncate(bytes.size(), failure) ||
                (flush && !in.flush(failure)) || !in.close(failure)) {
                error = message(display(name), failure);
                return false;
            }
            return true;
        }
        error = message(display(name), failure);
        return false;
    }

    bool ok = file.writeAll(bytes, failure);
    // The flush must come before the rename; otherwise a power cut could leave the final name on a
    // file whose data never reached the disk.
    if (ok && flush) ok = file.flush(failure);
    if (ok) {
        ok = file.close(failure);
    } else {
        // Closed with a separate Failure, so that the cause of the failed write or flush survives
        // for the message.
        file.close(ignored);
    }
    // Until this call succeeds, `name` still holds its old content.
    if (ok) ok = folder_.replace(temporary, name, failure);
    if (!ok) {
        error = message(display(name), failure);
        // Runs after the message is built and reports into `ignored`, so a failed clean-up does
        // not hide the first error.
        folder_.remove(temporary, ignored);
        return false;
    }
    return true;
}

// Truncates the file itself instead of replacing it, so its name stays in the folder. A missing
// file is an error here. Modo_Silencioso calls this only after the results are written, since it
// discards the calculation.
bool BatchFolder::empty(const std::string& name, std::string& error) const {
    Failure failure;
    batch_system::File file = folder_.openRegular(name, batch_system::Folder::Access::Write, failure);
    if (!file.isOpen() || !file.truncate(0, failure) || !file.close(failure)) {
        error = message(display(name), failure);
        return false;
    }
    return true;
}

// The caller cannot learn whether the file went, so this suits only files that may be left behind.
void BatchFolder::remove(const std::string& name) const {
    Failure ignored;
    folder_.remove(name, ignored);
}

}  // namespace numelio::calculator
