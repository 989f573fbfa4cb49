// The batch files' system calls on POSIX systems: everything relative to the
// folder's descriptor (openat, fstatat, renameat), links never followed
// (O_NOFOLLOW), pipes and devices never waited for (O_NONBLOCK).
#include "calculator/batch_system.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace numelio::calculator::batch_system {

namespace {

// A link can be reported only after a stat that does not follow links, as in Folder::kind; fstat
// on an open descriptor tells what was opened.
Kind kindOf(mode_t mode) {
    if (S_ISREG(mode)) return Kind::Regular;
    if (S_ISDIR(mode)) return Kind::Folder;
    if (S_ISLNK(mode)) return Kind::Link;
    if (S_ISFIFO(mode)) return Kind::Pipe;
    if (S_ISCHR(mode) || S_ISBLK(mode)) return Kind::Device;
    if (S_ISSOCK(mode)) return Kind::Socket;
    return Kind::Other;
}

// Takes the error number as a value, so a caller that must make another call first saves errno and
// passes the copy, as Folder::list does.
bool fail(Failure& failure, int error) {
    failure.kind = Kind::Other;
    failure.cause = error == ENOENT                    ? Failure::Cause::Absent
                    : error == EACCES || error == EPERM ? Failure::Cause::Denied
                                                        : Failure::Cause::Other;
    failure.text = std::strerror(error);
    return false;
}

// An opened descriptor that must be a regular file; closed otherwise.
int checkedRegular(int fd, Failure& failure) {
    struct stat st;
    // The open descriptor is asked, not the name, so the answer holds for the very file later read
    // or written, even if the name is given to another file meanwhile.
    if (::fstat(fd, &st) != 0) {
        // Recorded before the close, which may change errno.
        fail(failure, errno);
        ::close(fd);
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        notRegular(failure, kindOf(st.st_mode));
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

// The source is left at -1, so each descriptor has one owner and is closed once.
File::File(File&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

File& File::operator=(File&& other) noexcept {
    // Without this test a move onto itself would close the descriptor and then keep its dead
    // number.
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

File::~File() {
    if (fd_ >= 0) ::close(fd_);
}

bool File::isOpen() const { return fd_ >= 0; }

bool File::size(std::uint64_t& bytes, Failure& failure) const {
    struct stat st;
    if (::fstat(fd_, &st) != 0) return fail(failure, errno);
    bytes = std::uint64_t(st.st_size);
    return true;
}

bool File::readSome(char* into, std::size_t capacity, std::size_t& got, Failure& failure) {
    for (;;) {
        const ssize_t n = ::read(fd_, into, capacity);
        // A signal arrived before any byte was read; the same read is simply repeated.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail(failure, errno);
        got = std::size_t(n);
        return true;
    }
}

bool File::writeAll(std::string_view bytes, Failure& failure) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    // One write may take only part: of 10 bytes the first call may take 4, then p stands at the
    // fifth byte and 6 are left.
    while (left > 0) {
        const ssize_t n = ::write(fd_, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(failure, errno);
        }
        // No progress and no errno to report; going on could loop for ever, so it counts as an I/O
        // error.
        if (n == 0) return fail(failure, EIO);
        p += n;
        left -= std::size_t(n);
    }
    return true;
}

bool File::truncate(std::uint64_t bytes, Failure& failure) {
    // ftruncate leaves the file position where it was; the next write does not move to the cut by
    // itself.
    if (::ftruncate(fd_, off_t(bytes)) != 0) return fail(failure, errno);
    return true;
}

bool File::flush(Failure& failure) {
    if (::fdatasync(fd_) != 0) return fail(failure, errno);
    return true;
}

bool File::close(Failure& failure) {
    // Given up before the call, so that even after a failed close the destructor does not close
    // the number again, which may by then belong to another file.
    const int fd = std::exchange(fd_, -1);
    if (::close(fd) != 0) return fail(failure, errno);
    return true;
}

Folder::~Folder() {
    if (fd_ >= 0) ::close(fd_);
}

bool Folder::open(const std::string& path, Failure& failure) {
    fd_ = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) return fail(failure, errno);
    return true;
}

// Appends to `names` without clearing it; the entries "." and ".." are included.
bool Folder::list(std::vector<std::string>& names, Failure& failure) const {
    // closedir also closes the descriptor it was given, so the listing works on a copy and fd_
    // stays open for the later calls.
    const int listing = ::dup(fd_);
    DIR* dir = listing >= 0 ? ::fdopendir(listing) : nullptr;
    if (dir == nullptr) {
        const int error = errno;
        if (listing >= 0) ::close(listing);
        return fail(failure, error);
    }
    // The copy shares the folder's position: start from the beginning, since
    // the folder may have been listed before.
    ::rewinddir(dir);
    while (const dirent* entry = ::readdir(dir)) names.emplace_back(entry->d_name);
    ::closedir(dir);
    return true;
}

Kind Folder::kind(const std::string& name, Failure& failure) const {
    struct stat st;
    if (::fstatat(fd_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        // Only a missing name is an answer here; any other error leaves the kind untold and fills
        // `failure`.
        if (errno == ENOENT) return Kind::Absent;
        fail(failure, errno);
        return Kind::Other;
    }
    return kindOf(st.st_mode);
}

File Folder::openRegular(const std::string& name, Access access, Failure& failure) const {
    File file;
    // With O_NONBLOCK a pipe opened for reading returns at once and is refused by checkedRegular;
    // one opened for writing without a reader fails instead of waiting for it.
    const int flags = (access == Access::Read ? O_RDONLY : O_WRONLY) | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    const int fd = ::openat(fd_, name.c_str(), flags);
    if (fd < 0) {
        // O_NOFOLLOW makes openat fail with ELOOP when the name itself is a link.
        if (errno == ELOOP)
            notRegular(failure, Kind::Link);
        else
            fail(failure, errno);
        return file;
    }
    // A refused descriptor comes back as -1, so the caller gets a closed File and tests isOpen().
    file.fd_ = checkedRegular(fd, failure);
    return file;
}

File Folder::createNew(const std::string& name, const std::string& model, Failure& failure) const {
    File file;
    // O_EXCL makes an existing name, even a link, an error, so nothing already there is
    // overwritten. The umask trims 0666.
    const int fd = ::openat(fd_, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        fail(failure, errno);
        return file;
    }
    struct stat old;
    // fchmod ignores the umask: with umask 022 the file starts as 0644, and a model of 0600 makes
    // it 0600. A model that is a link or absent changes nothing.
    if (::fstatat(fd_, model.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(old.st_mode))
        ::fchmod(fd, old.st_mode & 07777);  // the new file keeps the old one's permissions
    file.fd_ = fd;
    return file;
}

bool Folder::replace(const std::string& from, const std::string& to, Failure& failure) const {
    // Both names are in the same folder, hence on one file system, where a rename swaps the file
    // in one step.
    if (::renameat(fd_, from.c_str(), fd_, to.c_str()) != 0) return fail(failure, errno);
    return true;
}

bool Folder::remove(const std::string& name, Failure& failure) const {
    // Flag 0 removes no folder. An absent name counts as success, so a cleanup can be repeated.
    if (::unlinkat(fd_, name.c_str(), 0) != 0 && errno != ENOENT) return fail(failure, errno);
    return true;
}

std::tm localTime(std::time_t moment) {
    std::tm local{};
    ::localtime_r(&moment, &local);
    return local;
}

// SIGKILL cannot be caught, so no destructor runs and no buffer is written out; _exit serves only
// if raise fails.
void stopProcessAbruptly() {
    ::raise(SIGKILL);
    ::_exit(137);
}

}  // namespace numelio::calculator::batch_system
