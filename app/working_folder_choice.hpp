// The choice of the working folder, the one folder that holds every file the
// program keeps (CONFIG.INI, LC.INI, MEMORY.TXT, help/, Publ/). Both programs,
// "numelio" (plain C++, no toolkit) and the window program "numelio-gui",
// choose it here, in this order:
//   1. the option --folder DIR, else the environment variable NUMELIO_FOLDER;
//   2. the program's own folder when it is a portable copy: a folder that holds
//      the program beside its data, recognised by the help topic index
//      help/Topics.INI beside the program (the layout of scripts/run.sh and of
//      an unpacked Windows copy);
//   3. else the per-user folder: $XDG_DATA_HOME/numelio, or
//      ~/.local/share/numelio when that variable is unset, empty or relative
//      (on Windows %LOCALAPPDATA%\Numelio).
// A folder named by the option or the variable must exist and be writable:
// when it is not, the start fails with a clear message and never falls back
// to another folder. The per-user folder is created when missing.
//
// Plain C++ (std::filesystem) so that "numelio" links no toolkit.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace numelio::app {

inline constexpr std::string_view FolderOption = "--folder";
inline constexpr char FolderVariable[] = "NUMELIO_FOLDER";
// The file whose presence beside the program makes the program's folder a
// portable copy (relative to that folder).
inline constexpr char PortableCopyMark[] = "help/Topics.INI";

enum class FolderSource { Option, Variable, PortableCopy, PerUser };

// What the choice looks at. chooseWorkingFolder reads nothing else but the
// portable-copy mark, so a test can give every input.
struct FolderInputs {
    std::optional<std::string> option;    // the value of --folder, when given
    std::optional<std::string> variable;  // NUMELIO_FOLDER, when set (an empty value counts as unset)
    std::filesystem::path programFolder;  // the folder of the running program (absolute)
    std::optional<std::string> dataHome;  // XDG_DATA_HOME (Windows: LOCALAPPDATA)
    std::optional<std::string> home;      // HOME (unused on Windows)
};

struct FolderChoice {
    FolderSource source = FolderSource::PerUser;
    std::filesystem::path folder;  // absolute and lexically normal; empty on error
    std::string error;             // empty when a folder was chosen
    bool ok() const { return error.empty(); }
};

// The folder by the order above. Only names are decided here; nothing is
// created or checked but the portable-copy mark. An error when the per-user
// folder has no base (neither XDG_DATA_HOME nor HOME usable).
FolderChoice chooseWorkingFolder(const FolderInputs& inputs);

// Makes the chosen folder ready to hold the program's files: an option,
// variable or portable folder must exist, be a folder and accept a new file;
// the per-user folder is created with its parents first. Returns "" when
// ready, else the reason in a sentence naming the folder.
std::string prepareWorkingFolder(const FolderChoice& choice);

// The command line without the folder option: "--folder DIR" and
// "--folder=DIR" are taken out and their value returned (the last one given).
// On Windows a value with a quote in it is read by folderValueAsMeant
// (app/windows_command_line.hpp): the arguments it swallowed go back into
// the command line where the option stood.
struct FolderArguments {
    std::optional<std::string> folder;
    std::vector<std::string> rest;  // argv[0] and every other argument, in order
    std::string error;              // "--folder" with no value after it
};
FolderArguments takeFolderOption(int argc, const char* const argv[]);

// The folder of the running program: /proc/self/exe on Linux, the module's
// file name on Windows, else argv[0]'s folder made absolute.
std::filesystem::path runningProgramFolder(const char* argv0);

// Everything a program does with its working folder at start: takes the
// option out of the command line, reads the environment, chooses, prepares,
// and (unless it is a portable copy) seeds or refreshes it from the shipped
// data found at `shippedFromProgram` relative to the program's folder, when
// that folder exists (an installed copy).
struct WorkingFolderStart {
    FolderChoice choice;
    std::vector<std::string> arguments;  // the command line without the folder option
    std::string error;                   // empty when the folder is ready
    bool ok() const { return error.empty(); }
};
WorkingFolderStart startWorkingFolder(int argc, const char* const argv[], const std::filesystem::path& shippedFromProgram,
                                      std::string_view version);

}  // namespace numelio::app
