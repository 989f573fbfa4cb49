// The folder lock on POSIX systems: flock on the lock file, opened without
// following a link and without blocking on a pipe or device in its place.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/folder_lock.hpp"

namespace numelio::platform {

bool FolderLock::openLockFile(const std::filesystem::path& folder, std::string& error) {
    const std::filesystem::path file = folder / FileName;
    constexpr int common = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    bool wholeFolder = false;
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | common, 0666);
    if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS)) {
        // A folder that takes no new file, or a lock file made by another
        // user: flock needs only a descriptor open for reading.
        fd = ::open(file.c_str(), O_RDONLY | common);
        if (fd < 0 && (errno == ENOENT || errno == EACCES)) {
            fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            wholeFolder = true;
        }
    }
    if (fd < 0) {
        error = errno == ELOOP ? file.string() + " is a symbolic link; the lock file must be a regular file"
                               : file.string() + ": " + std::strerror(errno);
        return false;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !(wholeFolder ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode))) {
        ::close(fd);
        error = file.string() + " is not a regular file; the lock file must be one";
        return false;
    }
    fd_ = fd;
    return true;
}

bool FolderLock::tryLock(bool& busy, std::string& error) {
    for (;;) {
        if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return true;
        if (errno == EINTR) continue;
        busy = errno == EWOULDBLOCK;
        if (!busy) error = std::string("cannot lock the folder: ") + std::strerror(errno);
        return false;
    }
}

void FolderLock::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

}  // namespace numelio::platform
