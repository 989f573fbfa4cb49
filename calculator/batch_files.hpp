// The batch folder's files as plain C++ over the operating system's calls
// (calculator/batch_system.hpp, one small file per system).
//
// Another program owns the batch folder, so nothing in it is trusted: every
// batch file must be a regular file or absent. A symbolic link (on Windows any
// reparse point: links and junctions), pipe, device or folder in a file's
// place is refused (never followed, never waited for, checked on the opened
// file), reads have a size limit, and every write is checked to its last byte.
// A file is replaced through a temporary file beside it that takes its place
// by rename once complete and flushed, so a failed write leaves the old file
// whole; when the folder cannot take a new file but the file itself is
// writable, the file is rewritten in place, still checked. The folder itself
// may be a link: naming it is the user's choice.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "calculator/batch_system.hpp"
#include "platform/folder_lock.hpp"

namespace numelio::calculator {

// A file's bytes in storage that is not cleared before the read fills it.
class ByteBuffer {
public:
    std::string_view view() const { return {data_.get(), size_}; }
    std::size_t size() const { return size_; }

private:
    friend class BatchFolder;
    std::unique_ptr<char[]> data_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

class BatchFolder {
public:
    BatchFolder() = default;
    BatchFolder(const BatchFolder&) = delete;
    BatchFolder& operator=(const BatchFolder&) = delete;
    ~BatchFolder();

    // Opens `path` ("" is the working folder). False, with a message, when it
    // names no folder that can be used.
    bool open(const std::string& path, std::string& error);

    // Takes the folder's lock (platform/folder_lock.hpp), waiting at most
    // `wait` for another run or a window's save, and lists the folder again
    // under it. Held until this object is destroyed.
    platform::FolderLock::Result lock(std::chrono::milliseconds wait, std::string& error);

    // The existing entry named `name` ignoring ASCII letter case (the spelling
    // given wins, then the first in byte order); `name` itself when none exists.
    std::string resolve(std::string_view name) const;

    // The name as shown in messages: the folder, "/", the name.
    std::string display(std::string_view name) const;

    // Whether `name` is absent or a regular file; anything else gives false and
    // a message.
    bool checkRegularOrAbsent(const std::string& name, std::string& error) const;

    // Whether `name` is a file holding at least one byte; false for anything
    // else, errors included (the read that follows reports them).
    bool holdsBytes(const std::string& name) const;

    enum class Read { Absent, Read, Failed };
    // Reads the regular file `name` whole, up to `limit` bytes.
    Read read(const std::string& name, std::size_t limit, ByteBuffer& bytes, std::string& error) const;

    // Replaces the content of `name` by `bytes` as described above. With
    // `flush`, the data is on the disk (fdatasync, FlushFileBuffers) before
    // the new file takes the old one's place.
    bool replace(const std::string& name, std::string_view bytes, std::string& error, bool flush = true) const;

    // Makes the existing regular file `name` empty (in place, not flushed).
    bool empty(const std::string& name, std::string& error) const;

    // Removes `name` if it is there; failures are ignored.
    void remove(const std::string& name) const;

private:
    batch_system::Folder folder_;
    platform::FolderLock lock_;
    std::string path_;
    std::vector<std::string> entries_;
};

}  // namespace numelio::calculator
