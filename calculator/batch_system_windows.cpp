// The batch files' system calls on Windows, through the wide (UTF-16) calls:
// names are converted from Windows-1252, reparse points (symbolic links,
// junctions) are opened as themselves and refused, never followed; devices and
// pipes are told apart by GetFileType; a file takes its new content by
// FlushFileBuffers on a temporary file, then MoveFileExW with
// MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH.
#include <windows.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <utility>

#include "calculator/batch_system.hpp"
#include "calculator/batch_system_windows.hpp"

namespace numelio::calculator::batch_system {

namespace {

// Fixed rather than the system's own code page, so that the same bytes name the same file on every
// machine.
constexpr UINT Windows1252 = 1252;

// A closed File holds nullptr, while the file calls mark a bad handle with INVALID_HANDLE_VALUE.
// The opening methods test for the latter before storing a handle, so handle_ does not hold it.
HANDLE handleOf(void* handle) { return handle == nullptr ? INVALID_HANDLE_VALUE : static_cast<HANDLE>(handle); }

// Callers pass GetLastError() at once or a saved copy, since a later call may overwrite it. A
// sharing violation falls under Other and is told apart only by its text.
bool fail(Failure& failure, DWORD error) {
    failure.kind = Kind::Other;
    failure.cause = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? Failure::Cause::Absent
                    : error == ERROR_ACCESS_DENIED                                 ? Failure::Cause::Denied
                                                                                   : Failure::Cause::Other;
    failure.text = windows::errorText(error);
    return false;
}

// A name that UTF-16 cannot hold from Windows-1252 (never the case with the
// system's table, but the call's result is checked all the same).
bool unconvertible(Failure& failure) {
    // No system call need have failed here, so there is no error number for fail; all three fields
    // are set by hand so that nothing of an earlier failure stays behind.
    failure.cause = Failure::Cause::Other;
    failure.kind = Kind::Other;
    failure.text = "the name cannot be expressed in Windows file names";
    return false;
}

}  // namespace

namespace windows {

// Converts in two calls: the first only counts the UTF-16 units, the second fills a string of that
// size. The length is passed explicitly, so no terminating zero is counted: the 9 bytes of
// "input.txt" give 9 units. After a false return `wide` is not to be used.
bool toWide(std::string_view text, std::wstring& wide) {
    wide.clear();
    // The system call treats a length of 0 as an error, so empty text is answered beforehand.
    if (text.empty()) return true;
    // The call takes its lengths as int; a larger size would change its value in the cast.
    if (text.size() > std::size_t(INT_MAX)) return false;
    const int n = ::MultiByteToWideChar(Windows1252, MB_ERR_INVALID_CHARS, text.data(), int(text.size()), nullptr, 0);
    if (n <= 0) return false;
    wide.resize(std::size_t(n));
    return ::MultiByteToWideChar(Windows1252, MB_ERR_INVALID_CHARS, text.data(), int(text.size()), wide.data(), n) ==
           n;
}

// The reverse of toWide, which refuses what Windows-1252 lacks. Without WC_NO_BEST_FIT_CHARS an
// "ā" would quietly become "a", and Folder::list would return a name that is not in the folder.
bool fromWide(std::wstring_view wide, std::string& text) {
    text.clear();
    if (wide.empty()) return true;
    if (wide.size() > std::size_t(INT_MAX)) return false;
    BOOL lossy = FALSE;
    const int n = ::WideCharToMultiByte(Windows1252, WC_NO_BEST_FIT_CHARS, wide.data(), int(wide.size()), nullptr, 0,
                                        nullptr, &lossy);
    // `lossy` is set when a character had to be replaced by the default one; such a text is
    // refused, not returned altered.
    if (n <= 0 || lossy) return false;
    text.resize(std::size_t(n));
    return ::WideCharToMultiByte(Windows1252, WC_NO_BEST_FIT_CHARS, wide.data(), int(wide.size()), text.data(), n,
                                 nullptr, &lossy) == n &&
           !lossy;
}

// Frequent errors get fixed words, several of them those strerror gives on Linux, so messages
// agree between systems. The rest get the system's English text with the number, or the number
// alone when there is no such text.
std::string errorText(unsigned long error) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return "No such file or directory";
    case ERROR_ACCESS_DENIED: return "Permission denied";
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return "the file is in use by another program (sharing violation); try again once it is closed";
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return "No space left on device";
    case ERROR_INVALID_NAME: return "not a valid Windows file name";
    case ERROR_DIRECTORY: return "Not a directory";
    case ERROR_WRITE_PROTECT: return "the medium is write-protected";
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: return "Cannot allocate memory";
    default: break;
    }
    // With FORMAT_MESSAGE_ALLOCATE_BUFFER the call allocates the text and stores its address here,
    // hence the cast of a pointer to a pointer; LocalFree must release it. IGNORE_INSERTS leaves
    // placeholders such as %1 alone, as no arguments are passed.
    wchar_t* buffer = nullptr;
    const DWORD n = ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                         FORMAT_MESSAGE_IGNORE_INSERTS,
                                     nullptr, error, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US),
                                     reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::string text;
    if (n > 0 && buffer != nullptr) {
        std::wstring_view words(buffer, n);
        // System messages end in a full stop and a line break. Error 6, "The handle is invalid."
        // and CR LF, becomes "The handle is invalid (Windows error 6)".
        while (!words.empty() && (words.back() == L'\r' || words.back() == L'\n' || words.back() == L'.' ||
                                  words.back() == L' '))
            words.remove_suffix(1);
        if (!fromWide(words, text)) text.clear();
    }
    if (buffer != nullptr) ::LocalFree(buffer);
    const std::string code = "Windows error " + std::to_string(error);
    return text.empty() ? code : text + " (" + code + ")";
}

// The order counts: a junction carries both the reparse and the directory bit and must come out as
// Link, not Folder. Callers rule out INVALID_FILE_ATTRIBUTES first, since with all its bits set it
// would pass for a link.
Kind kindOfAttributes(unsigned long attributes) {
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return Kind::Link;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return Kind::Folder;
    if (attributes & FILE_ATTRIBUTE_DEVICE) return Kind::Device;
    return Kind::Regular;
}

// Attributes mean something only for a disk file; for the other types openRegular passes zero and
// they are not looked at.
Kind kindOfOpened(unsigned long fileType, unsigned long attributes) {
    switch (fileType) {
    case FILE_TYPE_DISK: return kindOfAttributes(attributes);
    case FILE_TYPE_CHAR: return Kind::Device;
    case FILE_TYPE_PIPE: return Kind::Pipe;
    default: return Kind::Other;
    }
}

}  // namespace windows

// The source becomes nullptr, so its destructor does not close the handle that now belongs here.
File::File(File&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}

File& File::operator=(File&& other) noexcept {
    // A move onto itself must not close the handle it is about to keep.
    if (this != &other) {
        if (handle_ != nullptr) ::CloseHandle(handleOf(handle_));
        handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
}

File::~File() {
    if (handle_ != nullptr) ::CloseHandle(handleOf(handle_));
}

bool File::isOpen() const { return handle_ != nullptr; }

bool File::size(std::uint64_t& bytes, Failure& failure) const {
    LARGE_INTEGER size;
    if (!::GetFileSizeEx(handleOf(handle_), &size)) return fail(failure, ::GetLastError());
    bytes = std::uint64_t(size.QuadPart);
    return true;
}

bool File::readSome(char* into, std::size_t capacity, std::size_t& got, Failure& failure) {
    DWORD n = 0;
    // ReadFile counts in 32 bits, so one call asks for at most 1 GiB; with a larger capacity the
    // caller gets less than it has room for and reads on until `got` is 0.
    const DWORD asked = DWORD(std::min<std::size_t>(capacity, std::size_t(1) << 30));
    if (!::ReadFile(handleOf(handle_), into, asked, &n, nullptr)) return fail(failure, ::GetLastError());
    got = n;
    return true;
}

bool File::writeAll(std::string_view bytes, Failure& failure) {
    while (!bytes.empty()) {
        DWORD n = 0;
        // The same 1 GiB limit as in readSome, but here the loop carries on: 2.5 GiB take at least
        // three rounds of 1, 1 and 0.5 GiB.
        const DWORD asked = DWORD(std::min<std::size_t>(bytes.size(), std::size_t(1) << 30));
        if (!::WriteFile(handleOf(handle_), bytes.data(), asked, &n, nullptr)) return fail(failure, ::GetLastError());
        // Success with nothing written would repeat without end, so it is turned into a write
        // error.
        if (n == 0) return fail(failure, ERROR_WRITE_FAULT);
        bytes.remove_prefix(n);
    }
    return true;
}

bool File::truncate(std::uint64_t bytes, Failure& failure) {
    LARGE_INTEGER at;
    at.QuadPart = LONGLONG(bytes);
    // SetEndOfFile cuts at the current position, so the position is moved first. It stays at
    // `bytes`, and a following write continues from there.
    if (!::SetFilePointerEx(handleOf(handle_), at, nullptr, FILE_BEGIN) || !::SetEndOfFile(handleOf(handle_)))
        return fail(failure, ::GetLastError());
    return true;
}

bool File::flush(Failure& failure) {
    // The call needs a handle with write access; on a file opened with Access::Read it fails.
    if (!::FlushFileBuffers(handleOf(handle_))) return fail(failure, ::GetLastError());
    return true;
}

bool File::close(Failure& failure) {
    // Cleared before the call, so the destructor does not close the handle a second time when
    // CloseHandle fails.
    void* handle = std::exchange(handle_, nullptr);
    if (!::CloseHandle(handleOf(handle))) return fail(failure, ::GetLastError());
    return true;
}

Folder::~Folder() = default;

bool Folder::open(const std::string& path, Failure& failure) {
    std::wstring wide;
    if (!windows::toWide(path, wide)) return unconvertible(failure);
    // Opened by handle, so that a link or junction naming a folder is followed.
    const HANDLE h = ::CreateFileW(wide.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                   nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return fail(failure, ::GetLastError());
    BY_HANDLE_FILE_INFORMATION info;
    const bool known = ::GetFileInformationByHandle(h, &info) != 0;
    // Saved before CloseHandle can overwrite it; it is used only when the query failed.
    const DWORD error = ::GetLastError();
    ::CloseHandle(h);
    if (!known) return fail(failure, error);
    // FILE_FLAG_BACKUP_SEMANTICS allows folders to be opened but does not demand one, so an
    // ordinary file gets this far and is refused here.
    if (!(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) return fail(failure, ERROR_DIRECTORY);
    // Only the path is kept, not the handle, so each later call resolves it anew. It is set after
    // all checks; a failed open leaves it as it was.
    path_ = wide;
    // The other methods append a name directly: "D:\dados" gets a backslash, while "D:\" or a path
    // ending in "/" stays as it is.
    if (path_.back() != L'\\' && path_.back() != L'/') path_ += L'\\';
    return true;
}

bool Folder::list(std::vector<std::string>& names, Failure& failure) const {
    // FindExInfoBasic leaves out the short 8.3 names, which are not used here.
    WIN32_FIND_DATAW found;
    const HANDLE h = ::FindFirstFileExW((path_ + L"*").c_str(), FindExInfoBasic, &found, FindExSearchNameMatch,
                                        nullptr, 0);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        // An empty root folder has no "." or ".." entry, so finding nothing is an empty list, not
        // a failure.
        if (error == ERROR_FILE_NOT_FOUND) return true;
        return fail(failure, error);
    }
    // FindFirstFileExW has already delivered the first entry, so the body runs before the next one
    // is asked for.
    do {
        std::string name;
        // A name that Windows-1252 cannot express is no batch file's name.
        if (windows::fromWide(found.cFileName, name)) names.push_back(std::move(name));
    } while (::FindNextFileW(h, &found));
    // FindNextFileW returns false both at the end and on an error; only this code tells them
    // apart, and FindClose may overwrite it. On a failure, `names` keeps the entries found so far.
    const DWORD error = ::GetLastError();
    ::FindClose(h);
    if (error != ERROR_NO_MORE_FILES) return fail(failure, error);
    return true;
}

Kind Folder::kind(const std::string& name, Failure& failure) const {
    std::wstring wide;
    if (!windows::toWide(name, wide)) {
        unconvertible(failure);
        return Kind::Other;
    }
    // For a link this gives the attributes of the link itself, not of its target, as Folder::kind
    // promises.
    const DWORD attributes = ::GetFileAttributesW((path_ + wide).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return Kind::Absent;
        fail(failure, error);
        return Kind::Other;
    }
    return windows::kindOfAttributes(attributes);
}

File Folder::openRegular(const std::string& name, Access access, Failure& failure) const {
    File file;
    std::wstring wide;
    if (!windows::toWide(name, wide)) {
        unconvertible(failure);
        return file;
    }
    const std::wstring path = path_ + wide;
    // The reparse point itself is opened, never what it names; a folder opens
    // too (backup semantics), to be refused below with its own message.
    const HANDLE h = ::CreateFileW(path.c_str(), access == Access::Read ? GENERIC_READ : GENERIC_WRITE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS,
                                   nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        // Taken before GetFileAttributesW, which sets an error of its own when it fails.
        const DWORD error = ::GetLastError();
        const DWORD attributes = ::GetFileAttributesW(path.c_str());
        // A folder or link can be refused with a bare "access denied"; if the attributes show that
        // no regular file stands there, the kind is reported instead of a missing permission.
        if (error == ERROR_ACCESS_DENIED && attributes != INVALID_FILE_ATTRIBUTES &&
            windows::kindOfAttributes(attributes) != Kind::Regular)
            notRegular(failure, windows::kindOfAttributes(attributes));
        else
            fail(failure, error);
        return file;
    }
    // Zeroed because only a disk file fills it; for a pipe or device kindOfOpened then gets
    // attributes of 0.
    BY_HANDLE_FILE_INFORMATION info{};
    const DWORD type = ::GetFileType(h);
    if (type == FILE_TYPE_DISK && !::GetFileInformationByHandle(h, &info)) {
        fail(failure, ::GetLastError());
        ::CloseHandle(h);
        return file;
    }
    const Kind kind = windows::kindOfOpened(type, info.dwFileAttributes);
    if (kind != Kind::Regular) {
        notRegular(failure, kind);
        ::CloseHandle(h);
        return file;
    }
    // Ownership passes to the File only here, which is why each refusal above closes the handle by
    // hand.
    file.handle_ = h;
    return file;
}

File Folder::createNew(const std::string& name, const std::string& model, Failure& failure) const {
    File file;
    std::wstring wide, modelWide;
    if (!windows::toWide(name, wide) || !windows::toWide(model, modelWide)) {
        unconvertible(failure);
        return file;
    }
    // The new file keeps the old one's hidden and archive attributes; read-only
    // is given back after the replacement (Folder::replace).
    DWORD attributes = FILE_ATTRIBUTE_NORMAL;
    const DWORD old = ::GetFileAttributesW((path_ + modelWide).c_str());
    if (old != INVALID_FILE_ATTRIBUTES && windows::kindOfAttributes(old) == Kind::Regular) {
        // FILE_ATTRIBUTE_NORMAL is valid only on its own, so the kept bits take its place instead
        // of being added. A hidden, read-only model (0x2 and 0x1) gives 0x2; one with none of the
        // three bits leaves NORMAL.
        const DWORD kept = old & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
        if (kept != 0) attributes = kept;
    }
    // CREATE_NEW fails if the name exists. With a share mode of 0 no one else can open the file
    // while it is written, and the File must be closed before Folder::replace can rename it.
    const HANDLE h = ::CreateFileW((path_ + wide).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                   attributes | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        fail(failure, ::GetLastError());
        return file;
    }
    file.handle_ = h;
    return file;
}

bool Folder::replace(const std::string& from, const std::string& to, Failure& failure) const {
    std::wstring fromWide, toWide;
    if (!windows::toWide(from, fromWide) || !windows::toWide(to, toWide)) return unconvertible(failure);
    const std::wstring source = path_ + fromWide;
    const std::wstring target = path_ + toWide;
    // A read-only file is replaced as on POSIX systems (where the folder's
    // permission decides), and the new file is read-only again.
    const DWORD old = ::GetFileAttributesW(target.c_str());
    // The attributes of a link are left alone; only a regular file has its read-only bit lifted
    // and restored.
    const bool readOnly = old != INVALID_FILE_ATTRIBUTES && (old & FILE_ATTRIBUTE_READONLY) &&
                          windows::kindOfAttributes(old) == Kind::Regular;
    // MoveFileExW does not replace a read-only file, so just that bit is cleared: 0x21 (archive,
    // read-only) becomes 0x20.
    if (readOnly && !::SetFileAttributesW(target.c_str(), old & ~DWORD(FILE_ATTRIBUTE_READONLY)))
        return fail(failure, ::GetLastError());
    if (!::MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        // Saved first, because restoring the attributes below may set another error.
        DWORD error = ::GetLastError();
        // The move failed, so the old file still stands there and gets its read-only bit back.
        if (readOnly) ::SetFileAttributesW(target.c_str(), old);
        if (error == ERROR_ACCESS_DENIED) {
            // Another program holding the file open shows as a denied access:
            // tell the two apart by asking for the file's deletion right.
            const HANDLE probe = ::CreateFileW(target.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                               nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
            if (probe == INVALID_HANDLE_VALUE) {
                // Someone holds the file without sharing deletion, so errorText will say that it
                // is in use. If the probe opens, or fails for another reason, the denied access
                // stands.
                if (::GetLastError() == ERROR_SHARING_VIOLATION) error = ERROR_SHARING_VIOLATION;
            } else {
                ::CloseHandle(probe);
            }
        }
        return fail(failure, error);
    }
    if (readOnly) {
        // The name now stands for the new file, so its own attributes are read and read-only is
        // added to them. A failure from here on is reported although the new content is already in
        // place.
        const DWORD now = ::GetFileAttributesW(target.c_str());
        if (now == INVALID_FILE_ATTRIBUTES || !::SetFileAttributesW(target.c_str(), now | FILE_ATTRIBUTE_READONLY))
            return fail(failure, ::GetLastError());
    }
    return true;
}

bool Folder::remove(const std::string& name, Failure& failure) const {
    std::wstring wide;
    if (!windows::toWide(name, wide)) return unconvertible(failure);
    if (!::DeleteFileW((path_ + wide).c_str())) {
        const DWORD error = ::GetLastError();
        // An absent file is the state asked for, so a cleanup may run twice.
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return true;
        return fail(failure, error);
    }
    return true;
}

std::tm localTime(std::time_t moment) {
    // Microsoft's localtime_s takes the result first and the time second, the reverse of
    // localtime_r.
    std::tm local{};
    ::localtime_s(&local, &moment);
    return local;
}

void stopProcessAbruptly() {
    ::TerminateProcess(::GetCurrentProcess(), 137);
    // Not reached once the process has ended itself; it keeps the promise of [[noreturn]] should
    // TerminateProcess fail.
    std::abort();
}

}  // namespace numelio::calculator::batch_system
