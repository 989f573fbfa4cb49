#include "calculator/batch_files.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace numelio::calculator {

namespace {

char lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

std::string systemError(int error) { return std::strerror(error); }

// What stands in a file's place when it is not a regular file.
std::string kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "is a folder";
    if (S_ISFIFO(mode)) return "is a pipe";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device";
    if (S_ISSOCK(mode)) return "is a socket";
    if (S_ISLNK(mode)) return "is a symbolic link";
    return "is not a regular file";
}

constexpr const char* RegularOnly = "; batch files must be regular files";

// Writes all of `bytes`, retrying short writes and interruptions.
bool writeAll(int fd, std::string_view bytes, int& error) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = errno;
            return false;
        }
        if (n == 0) {
            error = EIO;
            return false;
        }
        p += n;
        left -= std::size_t(n);
    }
    return true;
}

// A temporary file's name for `name`: hidden, fixed, so that one left behind
// by a killed run is found and removed by the next run that writes `name`.
std::string temporaryName(const std::string& name) { return "." + name + ".numelio-new"; }

}  // namespace

BatchFolder::~BatchFolder() {
    if (fd_ >= 0) ::close(fd_);
}

bool BatchFolder::open(const std::string& path, std::string& error) {
    path_ = path.empty() ? std::string(".") : path;
    fd_ = ::open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) {
        error = "the folder of the batch files, \"" + path_ + "\" (line 7 of CONFIG.INI), cannot be used: " +
                systemError(errno);
        return false;
    }
    const int listing = ::dup(fd_);
    DIR* dir = listing >= 0 ? ::fdopendir(listing) : nullptr;
    if (dir == nullptr) {
        error = "the folder of the batch files, \"" + path_ + "\", cannot be listed: " + systemError(errno);
        if (listing >= 0) ::close(listing);
        return false;
    }
    while (const dirent* entry = ::readdir(dir)) entries_.emplace_back(entry->d_name);
    ::closedir(dir);
    std::sort(entries_.begin(), entries_.end());
    return true;
}

std::string BatchFolder::resolve(std::string_view name) const {
    if (std::binary_search(entries_.begin(), entries_.end(), name)) return std::string(name);
    for (const std::string& entry : entries_)
        if (sameIgnoringCase(entry, name)) return entry;
    return std::string(name);
}

std::string BatchFolder::display(std::string_view name) const {
    std::string shown = path_;
    if (!shown.empty() && shown.back() != '/') shown += '/';
    shown += name;
    return shown;
}

bool BatchFolder::checkRegularOrAbsent(const std::string& name, std::string& error) const {
    struct stat st;
    if (::fstatat(fd_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT) return true;
        error = display(name) + ": " + systemError(errno);
        return false;
    }
    if (S_ISREG(st.st_mode)) return true;
    error = display(name) + " " + kindOf(st.st_mode) + RegularOnly;
    return false;
}

BatchFolder::Read BatchFolder::read(const std::string& name, std::size_t limit, ByteBuffer& bytes,
                                    std::string& error) const {
    const int fd = ::openat(fd_, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return Read::Absent;
        if (errno == ELOOP)
            error = display(name) + " is a symbolic link" + RegularOnly;
        else
            error = display(name) + ": " + systemError(errno);
        return Read::Failed;
    }
    const std::string tooLarge = display(name) + " is larger than " + std::to_string(limit >> 20) + " MiB";
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        error = display(name) + ": " + systemError(errno);
        ::close(fd);
        return Read::Failed;
    }
    if (!S_ISREG(st.st_mode)) {
        error = display(name) + " " + kindOf(st.st_mode) + RegularOnly;
        ::close(fd);
        return Read::Failed;
    }
    if (std::uint64_t(st.st_size) > limit) {
        error = tooLarge;
        ::close(fd);
        return Read::Failed;
    }
    // The size is a hint: a file that grows while it is read is still read to
    // its end, within the limit.
    bytes.size_ = 0;
    bytes.capacity_ = std::size_t(st.st_size) + 1;
    bytes.data_.reset(new char[bytes.capacity_]);
    for (;;) {
        if (bytes.size_ == bytes.capacity_) {
            if (bytes.capacity_ > limit) {
                error = tooLarge;
                ::close(fd);
                return Read::Failed;
            }
            const std::size_t grown = std::min(limit + 1, bytes.capacity_ * 2);
            std::unique_ptr<char[]> larger(new char[grown]);
            std::memcpy(larger.get(), bytes.data_.get(), bytes.size_);
            bytes.data_ = std::move(larger);
            bytes.capacity_ = grown;
        }
        const ssize_t n = ::read(fd, bytes.data_.get() + bytes.size_, bytes.capacity_ - bytes.size_);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = display(name) + ": " + systemError(errno);
            ::close(fd);
            return Read::Failed;
        }
        if (n == 0) break;
        bytes.size_ += std::size_t(n);
    }
    ::close(fd);
    if (bytes.size_ > limit) {
        error = tooLarge;
        return Read::Failed;
    }
    return Read::Read;
}

bool BatchFolder::replace(const std::string& name, std::string_view bytes, std::string& error, bool flush) const {
    const std::string temporary = temporaryName(name);
    ::unlinkat(fd_, temporary.c_str(), 0);  // one left by a killed run

    struct stat old;
    const bool exists = ::fstatat(fd_, name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0;
    if (exists && !S_ISREG(old.st_mode)) {
        error = display(name) + " " + kindOf(old.st_mode) + RegularOnly;
        return false;
    }

    int written = 0;
    const int fd = ::openat(fd_, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        const int createError = errno;
        if (exists && (createError == EACCES || createError == EPERM)) {
            // The folder takes no new file, but the file itself may be writable:
            // rewrite it in place, still checking every byte.
            const int in = ::openat(fd_, name.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
            struct stat st;
            if (in < 0 || ::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
                error = display(name) + ": " + systemError(in < 0 ? errno : EINVAL);
                if (in >= 0) ::close(in);
                return false;
            }
            if (!writeAll(in, bytes, written) || ::ftruncate(in, off_t(bytes.size())) != 0 ||
                (flush && ::fdatasync(in) != 0)) {
                error = display(name) + ": " + systemError(written != 0 ? written : errno);
                ::close(in);
                return false;
            }
            if (::close(in) != 0) {
                error = display(name) + ": " + systemError(errno);
                return false;
            }
            return true;
        }
        error = display(name) + ": " + systemError(createError);
        return false;
    }
    if (exists) ::fchmod(fd, old.st_mode & 07777);  // the new file keeps the old one's permissions

    bool ok = writeAll(fd, bytes, written);
    if (ok && flush && ::fdatasync(fd) != 0) ok = false, written = errno;
    if (::close(fd) != 0 && ok) ok = false, written = errno;
    if (ok && ::renameat(fd_, temporary.c_str(), fd_, name.c_str()) != 0) ok = false, written = errno;
    if (!ok) {
        error = display(name) + ": " + systemError(written);
        ::unlinkat(fd_, temporary.c_str(), 0);
        return false;
    }
    return true;
}

bool BatchFolder::empty(const std::string& name, std::string& error) const {
    const int fd = ::openat(fd_, name.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat st;
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ::ftruncate(fd, 0) != 0) {
        const int e = fd < 0 ? errno : (S_ISREG(st.st_mode) ? errno : EINVAL);
        error = display(name) + ": " + (e == ELOOP ? std::string("is a symbolic link") : systemError(e));
        if (fd >= 0) ::close(fd);
        return false;
    }
    if (::close(fd) != 0) {
        error = display(name) + ": " + systemError(errno);
        return false;
    }
    return true;
}

void BatchFolder::remove(const std::string& name) const { ::unlinkat(fd_, name.c_str(), 0); }

}  // namespace numelio::calculator
