// Files and folders that Numelio makes for itself are private to the user who
// runs it: another user of the same computer cannot read the history or the
// settings. On POSIX systems that is the file-creation mask 077 (new files
// 0600, new folders 0700); files that already exist keep their permissions.
// On Windows the per-user folder's access list already keeps others out.
#pragma once

#include <filesystem>
#include <system_error>

namespace numelio::app {

// While it lives, everything this process creates is private.
class PrivateFiles {
public:
    PrivateFiles();
    ~PrivateFiles();
    PrivateFiles(const PrivateFiles&) = delete;
    PrivateFiles& operator=(const PrivateFiles&) = delete;

private:
    unsigned previous_ = 0;
};

// Everything this process creates from now on is private (the window program,
// which writes only its own files and the exports the user asks for).
void makeCreatedFilesPrivate();

// Creates `folder` and whichever of its parents are missing, each private to
// this user (0700 on POSIX, the rule of the XDG base directories); folders
// that exist keep their permissions. Two processes creating the same folders
// at once both succeed.
void createPrivateFolders(const std::filesystem::path& folder, std::error_code& ec);

}  // namespace numelio::app
