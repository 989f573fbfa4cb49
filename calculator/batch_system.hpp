// The operating system's calls under the batch files, one implementation per
// system (batch_system_posix.cpp, batch_system_windows.cpp). Everything above
// them (which file is written when, the messages, the size limits, the
// temporary names) lives once, in batch_files.cpp and batch_mode.cpp.
//
// Names are the bytes of CONFIG.INI and of the fixed file names: Windows-1252.
// The POSIX side passes them to the system unchanged; the Windows side converts
// them to UTF-16 for the wide calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace numelio::calculator::batch_system {

// What stands under a name, the name itself not followed when it is a link.
enum class Kind { Absent, Regular, Folder, Link, Pipe, Device, Socket, Other };

// A failed call: why, in the system's words, and what the rules above need to
// tell apart.
struct Failure {
    enum class Cause {
        Absent,      // nothing under that name
        Denied,      // no permission (a folder that takes no new file)
        NotRegular,  // a link, pipe, device or folder under that name: `kind`
        Other
    };
    Cause cause = Cause::Other;
    Kind kind = Kind::Other;
    std::string text;
};

// Records that `kind` stands where a regular file must be; always false, so
// that a call can end with `return notRegular(failure, kind);`.
inline bool notRegular(Failure& failure, Kind kind) {
    failure.cause = Failure::Cause::NotRegular;
    failure.kind = kind;
    failure.text.clear();
    return false;
}

// An open file. Closing it is checked with close(); the destructor closes what
// is still open without a check.
class File {
public:
    File() = default;
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    ~File();

    bool isOpen() const;
    bool size(std::uint64_t& bytes, Failure& failure) const;
    // Reads at most `capacity` bytes at the current position; `got` 0 at the end.
    bool readSome(char* into, std::size_t capacity, std::size_t& got, Failure& failure);
    // Writes all of `bytes` at the current position.
    bool writeAll(std::string_view bytes, Failure& failure);
    // Cuts the file at `bytes`.
    bool truncate(std::uint64_t bytes, Failure& failure);
    // The data on the disk (fdatasync, FlushFileBuffers).
    bool flush(Failure& failure);
    bool close(Failure& failure);

private:
    friend class Folder;
#ifdef _WIN32
    void* handle_ = nullptr;  // HANDLE; nullptr when closed
#else
    int fd_ = -1;
#endif
};

// An open folder and the calls on the names in it.
class Folder {
public:
    Folder() = default;
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    ~Folder();

    // Opens the folder `path` (not empty); a link to a folder is followed.
    bool open(const std::string& path, Failure& failure);
    // The names in the folder (those the file names' code page can express).
    bool list(std::vector<std::string>& names, Failure& failure) const;
    // What stands under `name`; Kind::Other with `failure` set when it cannot
    // be told.
    Kind kind(const std::string& name, Failure& failure) const;
    // Opens the regular file `name` for reading or writing, never following a
    // link and never blocking on a pipe or device.
    enum class Access { Read, Write };
    File openRegular(const std::string& name, Access access, Failure& failure) const;
    // Creates `name`, which must not exist, for writing, with the permissions
    // or attributes of `model` when that regular file exists.
    File createNew(const std::string& name, const std::string& model, Failure& failure) const;
    // Puts the closed file `from` in the place of `to`, which may exist (a
    // rename, through to the disk where the system offers that).
    bool replace(const std::string& from, const std::string& to, Failure& failure) const;
    // Removes the file `name`; quiet when it is absent.
    bool remove(const std::string& name, Failure& failure) const;

private:
#ifdef _WIN32
    std::wstring path_;  // ends with a backslash
#else
    int fd_ = -1;
#endif
};

// The local time of `moment` (localtime_r, localtime_s).
std::tm localTime(std::time_t moment);

// Ends the process at once with status 137, as SIGKILL would: the test builds'
// stand-in for a crash or a power cut.
[[noreturn]] void stopProcessAbruptly();

}  // namespace numelio::calculator::batch_system
