// The folder lock on Windows: LockFileEx on the first byte of the lock file,
// opened with full sharing so that every process can open it, and with
// FILE_FLAG_OPEN_REPARSE_POINT so that a link in its place is refused rather
// than followed.
#include <windows.h>

#include <system_error>

#include "platform/folder_lock.hpp"

namespace numelio::platform {

namespace {

// A path for a message, in UTF-8: string() would throw for a name outside the
// ANSI code page.
std::string shown(const std::filesystem::path& path) {
    const std::u8string utf8 = path.u8string();
    return std::string(reinterpret_cast<const char*>(utf8.data()), utf8.size());
}

std::string windowsError(DWORD code) {
    return std::system_category().message(int(code)) + " (Windows error " + std::to_string(code) + ")";
}

}  // namespace

bool FolderLock::openLockFile(const std::filesystem::path& folder, std::string& error) {
    const std::filesystem::path file = folder / FileName;
    constexpr DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    constexpr DWORD flags = FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_OPEN_REPARSE_POINT;
    HANDLE h = ::CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE, share, nullptr, OPEN_ALWAYS, flags, nullptr);
    if (h == INVALID_HANDLE_VALUE && ::GetLastError() == ERROR_ACCESS_DENIED)
        h = ::CreateFileW(file.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, flags, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD code = ::GetLastError();
        // A folder that takes no new file: nothing can create or replace a
        // file in it either, so there is nothing to guard.
        if (code == ERROR_ACCESS_DENIED || code == ERROR_FILE_NOT_FOUND || code == ERROR_WRITE_PROTECT) return true;
        error = shown(file) + ": " + windowsError(code);
        return false;
    }
    BY_HANDLE_FILE_INFORMATION info;
    if (!::GetFileInformationByHandle(h, &info) || (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || ::GetFileType(h) != FILE_TYPE_DISK) {
        ::CloseHandle(h);
        error = shown(file) + " is not a regular file; the lock file must be one";
        return false;
    }
    handle_ = h;
    return true;
}

bool FolderLock::tryLock(bool& busy, std::string& error) {
    if (handle_ == nullptr) return true;  // a folder nothing can write to
    OVERLAPPED at{};
    if (::LockFileEx(static_cast<HANDLE>(handle_), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at))
        return true;
    const DWORD code = ::GetLastError();
    busy = code == ERROR_LOCK_VIOLATION || code == ERROR_IO_PENDING;
    if (!busy) error = "cannot lock the folder: " + windowsError(code);
    return false;
}

void FolderLock::close() {
    // Closing the handle releases its locks.
    if (handle_ != nullptr) ::CloseHandle(static_cast<HANDLE>(handle_));
    handle_ = nullptr;
}

}  // namespace numelio::platform
