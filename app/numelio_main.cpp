// Numelio's program. It reads the settings, runs the batch mode when a
// calculation is waiting, and otherwise hands the start over to the window
// program "numelio-gui" installed beside it. This part is plain C++ with no
// toolkit at all, so a batch run costs a few milliseconds and works where no
// display exists; the window program is started only when a window is wanted.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#ifndef _WIN32
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "app/private_files.hpp"
#include "app/command_line.hpp"
#include "app/working_folder_choice.hpp"
#include "calculator/batch_mode.hpp"
#include "localisation/language.hpp"
#include "localisation/lc_ini.hpp"
#include "platform/folder_lock.hpp"
#include "settings/config_ini_core.hpp"
#include "app/heap_tunables.hpp"
#ifdef _WIN32
#include "app/launcher_windows.hpp"
#endif

namespace {

void reportError(std::string_view message) {
    std::fprintf(stderr, "numelio: %.*s\n", int(message.size()), message.data());
}

#ifndef _WIN32
// The name in the working folder that equals `name` ignoring ASCII letter case
// ("CONFIG.INI" and "config.ini" are one file, as on the system the files come
// from); `name` itself when none does.
std::string workingFileName(std::string_view name) {
    struct stat st;
    const std::string exact(name);
    if (::stat(exact.c_str(), &st) == 0) return exact;
    DIR* dir = ::opendir(".");
    if (dir == nullptr) return exact;
    std::string found = exact;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view candidate = entry->d_name;
        if (candidate.size() != name.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < name.size() && same; ++i) {
            auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
            same = lower(candidate[i]) == lower(name[i]);
        }
        if (same && (found == exact || candidate < found)) found = std::string(candidate);
    }
    ::closedir(dir);
    return found;
}

// CONFIG.INI's settings. A missing file gives the defaults; one that exists
// but cannot be read gives nothing, after its error on standard error (the
// window program reports it again in its window).
std::optional<numelio::settings::ConfigIniValues> readSettings() {
    const std::string path = workingFileName("CONFIG.INI");
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return numelio::settings::ConfigIniValues{};
        reportError(path + ": " + std::strerror(errno));
        return std::nullopt;
    }
    struct stat st;
    std::string bytes;
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (!ok) errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    // Seven short lines and whatever the settings window keeps after them.
    constexpr std::size_t limit = std::size_t(1) << 20;
    char chunk[4096];
    while (ok) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        bytes.append(chunk, std::size_t(n));
        if (bytes.size() > limit) break;
    }
    const int readError = errno;
    ::close(fd);
    if (!ok) {
        reportError(path + ": " + std::strerror(readError));
        return std::nullopt;
    }
    return numelio::settings::parseConfigIni(bytes);
}

// Whether a window can be opened at all: on Linux and the BSDs a display
// server must be named, or Qt be told which platform to use.
bool displayAvailable(std::string& why) {
#if defined(__APPLE__)
    (void)why;
    return true;
#else
    auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value != nullptr && *value != '\0';
    };
    if (set("DISPLAY") || set("WAYLAND_DISPLAY") || set("QT_QPA_PLATFORM")) return true;
    why = "no display to open the window on: neither DISPLAY nor WAYLAND_DISPLAY is set (and QT_QPA_PLATFORM "
          "names no platform); no batch calculation was waiting in input.txt";
    return false;
#endif
}

// The folder of a path ("" when it has none).
std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Replaces this process with the window program beside this one: found beside
// /proc/self/exe, else beside argv[0], else on the PATH. Returns only on
// failure, with the reason in `error`.
void startWindowProgram(int argc, char* argv[], std::string& error) {
    constexpr const char* name = "numelio-gui";
    std::vector<std::string> candidates;
    char self[4096];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n > 0) {
        // Beside this program (a portable copy or a build), else where the
        // installation puts it (libexec/numelio beside bin).
        const std::string folder = folderOf(std::string(self, std::size_t(n)));
        candidates.push_back(folder + name);
        candidates.push_back(folder + NUMELIO_GUI_FROM_PROGRAM + "/" + name);
    }
    if (argc > 0 && std::strchr(argv[0], '/') != nullptr) candidates.push_back(folderOf(argv[0]) + name);

    std::vector<char*> arguments(argv, argv + argc);
    arguments.push_back(nullptr);
#ifdef __GLIBC__
    // Huge pages for the window's big texts (see app/heap_tunables.hpp).
    const std::string tunables =
        numelio::app::tunablesForWindowProgram(std::getenv(numelio::app::TunablesVariable));
    ::setenv(numelio::app::TunablesVariable, tunables.c_str(), 1);
#endif
    for (const std::string& candidate : candidates) {
        if (::access(candidate.c_str(), X_OK) != 0) continue;
        arguments[0] = const_cast<char*>(candidate.c_str());
        ::execv(candidate.c_str(), arguments.data());
        error = "cannot start the window program " + candidate + ": " + std::strerror(errno);
        return;
    }
    arguments[0] = const_cast<char*>(name);
    ::execvp(name, arguments.data());
    error = std::string("cannot start the window program ") + name + " (looked beside this program and on the PATH): " +
            std::strerror(errno);
}
#else
// Windows: the same steps with the system's own calls.
using numelio::app::windows_launcher::displayAvailable;
using numelio::app::windows_launcher::readSettings;
using numelio::app::windows_launcher::startWindowProgram;
using numelio::app::windows_launcher::workingFileName;
#endif

}  // namespace

int main(int argc, char* argv[]) {
#ifdef SIGXFSZ
    // A file size limit makes a write fail, which is reported; it must not
    // kill the program half way.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    // --help, --version and a wrong command line are answered before the
    // working folder is chosen or created (app/command_line.hpp).
    if (const std::optional<int> status = numelio::app::answerCommandLine(argc, argv, "numelio", NUMELIO_VERSION))
        return *status;
    // The working folder (app/working_folder_choice.hpp): chosen, made ready
    // and seeded, then made current, since the batch mode's file names are
    // relative to it. The window program is told the folder with --folder.
    const numelio::app::WorkingFolderStart folder =
        numelio::app::startWorkingFolder(argc, argv, NUMELIO_SHIPPED_FROM_PROGRAM, NUMELIO_VERSION);
    std::vector<std::string> windowArguments(argv, argv + argc);
    // A working folder or CONFIG.INI that failed: the window may still show
    // why, but where this program outlives its start of the window (Windows)
    // its status is 1.
    bool failedBeforeCalculation = false;
    if (folder.ok()) {
        std::error_code ec;
        std::filesystem::current_path(folder.choice.folder, ec);
        if (ec) {
            reportError("cannot enter the working folder " + folder.choice.folder.string() + ": " + ec.message());
            return 1;
        }
        windowArguments = folder.arguments;
        windowArguments.insert(windowArguments.begin() + (windowArguments.empty() ? 0 : 1),
                               {std::string(numelio::app::FolderOption), folder.choice.folder.string()});
    } else {
        reportError(folder.error);
        failedBeforeCalculation = true;
        // Started from the desktop, the window program shows the same reason
        // in a message (and ends with status 1 too).
        std::string why;
        if (!displayAvailable(why)) return 1;
    }
    std::vector<char*> windowArgv;
    for (std::string& argument : windowArguments) windowArgv.push_back(argument.data());
    windowArgv.push_back(nullptr);

    if (folder.ok()) try {
        const std::optional<numelio::settings::ConfigIniValues> settings = readSettings();
        failedBeforeCalculation = !settings;
        if (settings && settings->ArquivoUsar != 0) {
            // The history words of the batch files speak the main window's
            // language: LC.INI by the main window's rule, else English.
            const numelio::localisation::LanguageChoice choice = numelio::localisation::validateLcIni(
                numelio::localisation::readLcIni(workingFileName(numelio::localisation::LanguageFileName)));
            // Batch files in the per-user folder are private like its other
            // files; a caller's own folder (line 7, or --folder) keeps that
            // folder's rules.
            std::optional<numelio::app::PrivateFiles> privately;
            if (settings->ArquivoCaminho.empty() && folder.choice.source == numelio::app::FolderSource::PerUser)
                privately.emplace();
            const numelio::calculator::BatchModeResult batch = numelio::calculator::Modo_Silencioso(
                *settings, numelio::localisation::mainWindowTable(choice.language),
                numelio::platform::lockWaitFromEnvironment(numelio::calculator::DefaultLockWait));
            if (batch.ran) {
                if (!batch.ok()) {
                    reportError(batch.error);
                    return batch.lockTimedOut ? numelio::calculator::LockTimedOutStatus : 1;
                }
                return 0;
            }
        }
    } catch (const std::bad_alloc&) {
        reportError("not enough memory");
        return 1;
    } catch (const std::exception& e) {
        reportError(e.what());
        return 1;
    }

    std::string error;
    if (!displayAvailable(error)) {
        reportError(error);
        return 1;
    }
    std::fflush(nullptr);
    startWindowProgram(int(windowArguments.size()), windowArgv.data(), error);
    // Linux has become the window program by now; Windows gets here with the
    // window program started on its own, or with the reason it could not be.
    if (error.empty()) return failedBeforeCalculation ? 1 : 0;
    reportError(error);
    return 1;
}
