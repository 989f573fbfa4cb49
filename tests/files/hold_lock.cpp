// Holds a folder's lock as another Numelio process would, for the batch
// concurrency test on every system:  hold_lock FOLDER
// Takes FOLDER's lock (waiting at most 10 seconds), creates FOLDER/lock.held,
// then waits (at most 60 seconds) until FOLDER/lock.release exists; ends,
// releasing the lock. Status 0 after a release, 1 when the wait ran out, 2-3
// on a usage or lock error.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/folder_lock.hpp"

int main(int argc, char* argv[]) {
    if (argc != 2) return 2;
    const std::filesystem::path folder = argv[1];
    numelio::platform::FolderLock lock;
    std::string error;
    if (lock.lock(folder, std::chrono::seconds(10), error) != numelio::platform::FolderLock::Result::Locked) {
        std::fprintf(stderr, "hold_lock: %s\n", error.c_str());
        return 3;
    }
    std::ofstream(folder / "lock.held").put('\n');
    for (int i = 0; i < 600; ++i) {
        if (std::filesystem::exists(folder / "lock.release")) return 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return 1;
}
