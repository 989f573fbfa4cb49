/*
 * The part of the folder lock that is the same on both systems: lock() opens the lock file once,
 * then repeats tryLock until it succeeds, fails for a reason other than another holder, or runs
 * out of time. When it returns anything but Locked, the lock file is closed again.
 */
#include "platform/folder_lock.hpp"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <utility>

namespace numelio::platform {

FolderLock::FolderLock(FolderLock&& other) noexcept { *this = std::move(other); }

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
    if (this != &other) {
        // Gives up this object's own lock first, as its handle is about to be overwritten. The
        // exchanges leave the other object empty, so its destructor releases nothing.
        unlock();
        locked_ = std::exchange(other.locked_, false);
#ifdef _WIN32
        handle_ = std::exchange(other.handle_, nullptr);
#else
        fd_ = std::exchange(other.fd_, -1);
#endif
    }
    return *this;
}

FolderLock::~FolderLock() { unlock(); }

bool FolderLock::held() const { return locked_; }

void FolderLock::unlock() {
    // Closing the file releases the lock (both systems).
    close();
    locked_ = false;
}

FolderLock::Result FolderLock::lock(const std::filesystem::path& folder, std::chrono::milliseconds wait,
                                    std::string& error) {
    // A lock this object already holds is given up even when the new attempt then fails.
    unlock();
    if (!openLockFile(folder, error)) return Result::Failed;
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + wait;
    std::chrono::milliseconds pause(1);
    for (;;) {
        bool busy = false;
        if (tryLock(busy, error)) {
            locked_ = true;
            return Result::Locked;
        }
        if (!busy) {
            close();
            return Result::Failed;
        }
        const Clock::time_point now = Clock::now();
        // Tested after an attempt, so a wait of 0 still tries once.
        if (now >= deadline) {
            close();
            return Result::TimedOut;
        }
        // Cut to the time left, so the last sleep ends near the deadline and one more attempt
        // follows it.
        std::this_thread::sleep_for(std::min<Clock::duration>(pause, deadline - now));
        pause = std::min(pause * 2, std::chrono::milliseconds(20));
    }
}

std::chrono::milliseconds lockWaitFromEnvironment(std::chrono::milliseconds fallback) {
    const char* value = std::getenv("NUMELIO_LOCK_WAIT");
    if (value == nullptr || *value == '\0') return fallback;
    unsigned seconds = 0;
    const char* end = value + std::strlen(value);
    const auto [rest, error] = std::from_chars(value, end, seconds);
    // The whole value must be a number: "30" gives 30 seconds, while "5s", "-1" and "86401" give
    // the fallback.
    if (error != std::errc() || rest != end || seconds > 86400) return fallback;
    return std::chrono::seconds(seconds);
}

}  // namespace numelio::platform
