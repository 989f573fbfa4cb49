/*
 * Decides which folder the program works in, checks that it can be used and has it filled with the
 * shipped data. startWorkingFolder is the entry: under it, startOrThrow takes the folder option
 * out of the arguments, collects the environment and the program's own folder, and passes them
 * through chooseWorkingFolder, prepareWorkingFolder and refreshShippedFiles in that order. The
 * choice works from the values in FolderInputs and does not read the environment itself. A failure
 * at a step becomes an error text in the result, and the later steps are then not run.
 */
#include "app/working_folder_choice.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <new>
#include <random>
#include <system_error>

#include "app/private_files.hpp"
#include "app/shipped_files.hpp"
#include "app/windows_command_line.hpp"

#ifdef _WIN32
#include <windows.h>
#endif

namespace fs = std::filesystem;

namespace numelio::app {

namespace {

// Gives the words that follow "the working folder" in the error messages, so the user can tell
// which setting to change.
std::string describe(FolderSource source) {
    switch (source) {
    case FolderSource::Option:
        return "named by --folder";
    case FolderSource::Variable:
        return std::string("named by ") + FolderVariable;
    case FolderSource::PortableCopy:
        return "of this portable copy";
    case FolderSource::PerUser:
        break;
    }
    return "of this user";
}

std::string quoted(const fs::path& path) {
    // Built by appending: GCC 12 at -O3 warns falsely (-Wrestrict) on a
    // one-character literal + a temporary string.
    std::string text(1, '"');
    text += path.string();
    text += '"';
    return text;
}

// An absolute, lexically normal path ("a/./b/" becomes "a/b").
fs::path absoluteFolder(const fs::path& path) {
    std::error_code ec;
    fs::path absolute = fs::absolute(path, ec);
    if (ec) absolute = path;
    absolute = absolute.lexically_normal();
    // A trailing separator survives normalisation as an empty file name: "/a/b/" has the parent
    // path "/a/b", which is taken instead. A root such as "/" is left as it is.
    if (!absolute.has_filename() && absolute.has_parent_path() && absolute != absolute.root_path())
        absolute = absolute.parent_path();
    return absolute;
}

// An empty or relative value counts as not set, so the per-user folder does not depend on the
// directory the program was started from.
bool usableBase(const std::optional<std::string>& value) { return value && !value->empty() && fs::path(*value).is_absolute(); }

// Whether a new file can be made in `folder`: one is created and removed.
std::string probeWritable(const fs::path& folder, const std::string& what) {
    // Really creating a file also finds a read-only disk or an access list, which permission bits
    // alone would not show. The random name matters because opening with trunc would empty an
    // existing file of the same name.
    std::random_device random;
    const fs::path probe = folder / (".numelio-probe-" + std::to_string(random()) + std::to_string(random()));
    errno = 0;
    std::ofstream file(probe, std::ios::binary | std::ios::trunc);
    const int error = errno;
    if (!file.is_open()) {
        return "cannot write in the working folder " + what + " " + quoted(folder) + ": " +
               (error != 0 ? std::strerror(error) : "a new file cannot be created there");
    }
    // Closed first, since Windows can refuse to remove an open file.
    file.close();
    std::error_code ignored;
    fs::remove(probe, ignored);
    return {};
}

}  // namespace

// The first rule that applies wins: the option, the variable, the portable mark beside the
// program, then the user's own data folder. Nothing is created here, and apart from looking for
// the mark the folders are not examined.
FolderChoice chooseWorkingFolder(const FolderInputs& inputs) {
    FolderChoice choice;
    if (inputs.option) {
        choice.source = FolderSource::Option;
        // An empty option is an error because the user typed it, whereas an empty variable is
        // treated as unset and the next rule is tried.
        if (inputs.option->empty()) {
            choice.error = "--folder names no folder";
            return choice;
        }
        choice.folder = absoluteFolder(*inputs.option);
        return choice;
    }
    if (inputs.variable && !inputs.variable->empty()) {
        choice.source = FolderSource::Variable;
        choice.folder = absoluteFolder(*inputs.variable);
        return choice;
    }
    std::error_code ec;
    // A mark that cannot be examined gives false through ec, and the choice moves on to the
    // per-user folder instead of throwing.
    if (!inputs.programFolder.empty() && fs::is_regular_file(inputs.programFolder / PortableCopyMark, ec)) {
        choice.source = FolderSource::PortableCopy;
        choice.folder = absoluteFolder(inputs.programFolder);
        return choice;
    }
    choice.source = FolderSource::PerUser;
#ifdef _WIN32
    if (usableBase(inputs.dataHome)) {
        choice.folder = absoluteFolder(fs::path(*inputs.dataHome) / "Numelio");
        return choice;
    }
    choice.error = "no folder for this user's files: LOCALAPPDATA is not set";
#else
    if (usableBase(inputs.dataHome)) {
        choice.folder = absoluteFolder(fs::path(*inputs.dataHome) / "numelio");
        return choice;
    }
    if (usableBase(inputs.home)) {
        choice.folder = absoluteFolder(fs::path(*inputs.home) / ".local" / "share" / "numelio");
        return choice;
    }
    choice.error = "no folder for this user's files: neither XDG_DATA_HOME nor HOME names an absolute folder";
#endif
    return choice;
}

// Only the per-user folder is created when missing. A folder the user named must already exist, so
// that a mistyped name is reported and not turned into a new, empty folder.
std::string prepareWorkingFolder(const FolderChoice& choice) {
    if (!choice.ok()) return choice.error;
    const std::string what = describe(choice.source);
    std::error_code ec;
    const fs::file_status status = fs::status(choice.folder, ec);
    if (choice.source == FolderSource::PerUser) {
        if (fs::exists(status) && !fs::is_directory(status))
            return "cannot create the working folder " + what + " " + quoted(choice.folder) +
                   ": something that is not a folder is in its place";
        if (!fs::exists(status)) {
            createPrivateFolders(choice.folder, ec);
            if (ec) return "cannot create the working folder " + what + " " + quoted(choice.folder) + ": " + ec.message();
        }
    } else {
        if (!fs::exists(status)) return "the working folder " + what + " " + quoted(choice.folder) + " does not exist";
        if (!fs::is_directory(status))
            return "the working folder " + what + " " + quoted(choice.folder) + " is not a folder";
    }
    return probeWritable(choice.folder, what);
}

// Accepts both "--folder DIR" and "--folder=DIR"; if the option is repeated, the last value
// counts. Everything else, including argument 0, goes to rest in its original order. An empty
// value is passed on here and refused by chooseWorkingFolder.
FolderArguments takeFolderOption(int argc, const char* const argv[]) {
    FolderArguments result;
    auto takeValue = [&result](std::string_view value) {
#ifdef _WIN32
        // A quote is never part of a Windows path: it is what is left of a
        // batch file's `--folder "%~dp0"` (app/windows_command_line.hpp).
        FolderValue meant = folderValueAsMeant(value);
        result.folder = std::move(meant.folder);
        for (std::string& swallowed : meant.swallowed) result.rest.push_back(std::move(swallowed));
#else
        result.folder = std::string(value);
#endif
    };
    for (int i = 0; i < argc; ++i) {
        const std::string_view argument = argv[i] != nullptr ? argv[i] : "";
        if (i > 0 && argument == FolderOption) {
            if (i + 1 >= argc) {
                result.error = "--folder needs the folder after it (--folder DIR)";
                return result;
            }
            // The next argument is taken as the folder whatever it looks like, even if it starts
            // with dashes.
            ++i;
            takeValue(argv[i] != nullptr ? argv[i] : "");
            continue;
        }
        // The '=' must come directly after the option's name, so a longer option that merely
        // begins with the same letters stays in rest.
        if (i > 0 && argument.size() > FolderOption.size() && argument.substr(0, FolderOption.size()) == FolderOption &&
            argument[FolderOption.size()] == '=') {
            takeValue(argument.substr(FolderOption.size() + 1));
            continue;
        }
        result.rest.emplace_back(argument);
    }
    return result;
}

// Asks the system first, because argument 0 is only what the caller chose to pass and may be
// relative or a bare name. An empty result means the folder is unknown; the portable mark is then
// not looked for and no data is seeded.
fs::path runningProgramFolder(const char* argv0) {
    std::error_code ec;
#ifdef _WIN32
    std::wstring name(32768, L'\0');
    const DWORD length = GetModuleFileNameW(nullptr, name.data(), DWORD(name.size()));
    // A name that does not fit is cut off and the returned length equals the buffer size, so only
    // a smaller length is a complete path.
    if (length > 0 && length < name.size()) {
        name.resize(length);
        return fs::path(name).parent_path();
    }
#else
    // This link is provided by Linux; where it is missing the read fails and argument 0 is used
    // below.
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (!ec && self.is_absolute()) return self.parent_path();
#endif
    if (argv0 == nullptr || *argv0 == '\0') return {};
    const fs::path given(argv0);
    if (!given.has_parent_path()) return {};  // found on the PATH: no portable copy to look at
    return absoluteFolder(given.parent_path());
}

namespace {

WorkingFolderStart startOrThrow(int argc, const char* const argv[], const fs::path& shippedFromProgram,
                                std::string_view version) {
    WorkingFolderStart start;
    FolderArguments arguments = takeFolderOption(argc, argv);
    // Stored before the error check, so the remaining arguments reach the caller even when the
    // option was wrong.
    start.arguments = std::move(arguments.rest);
    if (!arguments.error.empty()) {
        start.error = arguments.error;
        return start;
    }
    auto variable = [](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        if (value == nullptr) return std::nullopt;
        return std::string(value);
    };
    FolderInputs inputs;
    inputs.option = arguments.folder;
    inputs.variable = variable(FolderVariable);
    inputs.programFolder = runningProgramFolder(argc > 0 ? argv[0] : nullptr);
#ifdef _WIN32
    inputs.dataHome = variable("LOCALAPPDATA");
#else
    inputs.dataHome = variable("XDG_DATA_HOME");
    inputs.home = variable("HOME");
#endif
    start.choice = chooseWorkingFolder(inputs);
    // Covers a failed choice as well, since prepareWorkingFolder returns the choice's own error
    // first.
    start.error = prepareWorkingFolder(start.choice);
    // A portable copy works in the program's own folder and is not seeded; without a program
    // folder there is no starting point for finding the installed data.
    if (!start.ok() || start.choice.source == FolderSource::PortableCopy || inputs.programFolder.empty()) return start;

    std::error_code ec;
    // For example, /usr/lib/numelio with ../../share/numelio becomes /usr/share/numelio.
    const fs::path shipped = (inputs.programFolder / shippedFromProgram).lexically_normal();
    // Missing installed data is not an error: the program starts with the folder as it is.
    if (!fs::is_directory(shipped, ec)) return start;
    // The installed tree stays as installed, even for a user allowed to write there.
    if (fs::equivalent(shipped, start.choice.folder, ec)) {
        start.error = "the working folder " + quoted(start.choice.folder) +
                      " is the installed data folder, which must stay as installed; choose another with --folder";
        return start;
    }
    start.error = refreshShippedFiles(start.choice.folder, shipped, version);
    return start;
}

}  // namespace

WorkingFolderStart startWorkingFolder(int argc, const char* const argv[], const fs::path& shippedFromProgram,
                                      std::string_view version) {
    try {
        // The folder, the writability probe and the seeded copies are this
        // user's alone.
        const PrivateFiles privately;
        return startOrThrow(argc, argv, shippedFromProgram, version);
    } catch (const std::bad_alloc&) {
        // This handler must stand before the one for std::exception, from which bad_alloc derives.
        // Its text is short and fixed, so little memory is needed to report the lack of it.
        WorkingFolderStart failed;
        failed.error = "not enough memory";
        return failed;
    } catch (const std::exception& e) {
        // A name the system cannot convert, no source of randomness, ...
        WorkingFolderStart failed;
        failed.error = std::string("cannot prepare the working folder: ") + e.what();
        return failed;
    }
}

}  // namespace numelio::app
