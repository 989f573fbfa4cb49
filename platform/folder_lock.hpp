// The lock that makes one process at a time the writer of a working folder or
// a batch folder: the windows' saves of MEMORY.TXT and the batch runs, on one
// computer, on Linux and Windows.
//
// It is an exclusive lock on the lock file ".numelio-lock" in the folder,
// taken with flock on POSIX systems and LockFileEx on Windows. The system
// releases it when the holder closes the file or dies (even by SIGKILL), so
// there is never a stale lock to clean up; the file itself stays and holds no
// data. Plain C++, no Qt: the batch program links it.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>

namespace numelio::platform {

class FolderLock {
public:
    // The lock file's name in the folder it guards.
    static constexpr const char* FileName = ".numelio-lock";

    enum class Result {
        Locked,    // held until unlock() or destruction
        TimedOut,  // another process held it for the whole wait
        Failed     // the lock file could not be opened or locked: `error` says why
    };

    FolderLock() = default;
    FolderLock(FolderLock&& other) noexcept;
    FolderLock& operator=(FolderLock&& other) noexcept;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    ~FolderLock();

    // Takes the lock of `folder`, waiting at most `wait` for another holder
    // (polling with a pause that grows from 1 ms to 20 ms). The lock file is
    // created when missing with the folder's usual permissions for new files;
    // a folder that takes no new file is locked through an existing lock file
    // opened for reading, else (POSIX) through the folder itself, else (Windows)
    // not at all: such a folder reports Locked without a lock, since nothing
    // can then create or replace files in it. Links in the lock file's place
    // are never followed.
    Result lock(const std::filesystem::path& folder, std::chrono::milliseconds wait, std::string& error);

    bool held() const;
    void unlock();

private:
    // Per system (folder_lock_posix.cpp, folder_lock_windows.cpp): opens the
    // lock file as described above (true without a handle when the folder
    // can be locked by nothing), and one attempt at the lock (`busy` when
    // another process holds it).
    bool openLockFile(const std::filesystem::path& folder, std::string& error);
    bool tryLock(bool& busy, std::string& error);
    void close();
    bool locked_ = false;
#ifdef _WIN32
    void* handle_ = nullptr;  // HANDLE
#else
    int fd_ = -1;
#endif
};

// How long a process waits for another's lock before it gives up: the value of
// NUMELIO_LOCK_WAIT in whole seconds (0 to 86400) when set and valid, else
// `fallback`.
std::chrono::milliseconds lockWaitFromEnvironment(std::chrono::milliseconds fallback);

}  // namespace numelio::platform
