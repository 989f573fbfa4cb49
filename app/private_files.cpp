/*
 * Keeps new files and folders to their owner by way of the process's file mode mask, which all
 * threads share. PrivateFiles sets the mask for its lifetime, makeCreatedFilesPrivate for good; on
 * Windows both do nothing.
 */
#include "app/private_files.hpp"

#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#include <cerrno>
#endif

namespace fs = std::filesystem;

namespace numelio::app {

#ifdef _WIN32
PrivateFiles::PrivateFiles() = default;
PrivateFiles::~PrivateFiles() = default;
void makeCreatedFilesPrivate() {}
#else
// Mask 077 turns a requested 0666 into 0600. The old mask is kept for the destructor.
PrivateFiles::PrivateFiles() : previous_(::umask(077)) {}
PrivateFiles::~PrivateFiles() { ::umask(mode_t(previous_)); }
void makeCreatedFilesPrivate() { ::umask(077); }
#endif

// Collects missing folders from the innermost outwards, then creates them in reverse, since a
// parent must exist first.
void createPrivateFolders(const fs::path& folder, std::error_code& ec) {
    ec.clear();
    std::vector<fs::path> missing;
    for (fs::path p = folder; !p.empty(); p = p.parent_path()) {
        if (fs::exists(p, ec)) break;
        if (ec) return;
        missing.push_back(p);
        // A root is its own parent; without this the walk would not end.
        if (p == p.parent_path()) break;
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
#ifdef _WIN32
        fs::create_directory(*it, ec);
        if (ec) return;
#else
        // Made 0700 at once (the mask can only take bits away), never wider
        // for a moment.
        if (::mkdir(it->c_str(), 0700) != 0 && errno != EEXIST) {
            ec = std::error_code(errno, std::generic_category());
            return;
        }
#endif
    }
    if (!fs::is_directory(folder, ec) && !ec) ec = std::make_error_code(std::errc::not_a_directory);
}

}  // namespace numelio::app
