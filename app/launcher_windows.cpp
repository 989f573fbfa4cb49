/*
 * Reads CONFIG.INI and starts the window program through Windows' own calls. The settings are
 * looked for in the current folder, so the working folder must be made current before readSettings
 * is called. Reading failures are printed here at once, whereas startWindowProgram only fills in
 * its error text and leaves the printing to its caller.
 */
#include "app/launcher_windows.hpp"

#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <vector>

#include "calculator/batch_system.hpp"
#include "calculator/batch_system_windows.hpp"
#include "app/windows_command_line.hpp"

namespace numelio::app::windows_launcher {

namespace {

namespace batch = calculator::batch_system;

void reportError(const std::string& message) { std::fprintf(stderr, "numelio: %s\n", message.c_str()); }

// Used when an open failed because the name is not a regular file; kinds without their own words
// get the general text.
std::string folderMessage(batch::Kind kind) {
    switch (kind) {
    case batch::Kind::Folder: return "Is a directory";
    case batch::Kind::Link: return "is a symbolic link or junction";
    case batch::Kind::Device: return "is a device";
    case batch::Kind::Pipe: return "is a pipe";
    default: return "is not a regular file";
    }
}

}  // namespace

std::string workingFileName(std::string_view name) { return std::string(name); }

std::optional<settings::ConfigIniValues> readSettings() {
    const std::string name = workingFileName("CONFIG.INI");
    batch::Failure failure;
    batch::Folder folder;
    if (!folder.open(".", failure)) {
        reportError(name + ": " + failure.text);
        return std::nullopt;
    }
    batch::File file = folder.openRegular(name, batch::Folder::Access::Read, failure);
    if (!file.isOpen()) {
        // An absent file must stay apart from the other failures: it yields default settings,
        // while an empty optional makes the caller skip the batch run and end with status 1.
        if (failure.cause == batch::Failure::Cause::Absent) return settings::ConfigIniValues{};
        reportError(name + ": " +
                    (failure.cause == batch::Failure::Cause::NotRegular ? folderMessage(failure.kind) : failure.text));
        return std::nullopt;
    }
    // Seven short lines and whatever the settings window keeps after them.
    constexpr std::size_t limit = std::size_t(1) << 20;
    std::string bytes;
    char chunk[4096];
    // A false return is a failure and zero bytes mean the end. The limit is tested after
    // appending, so with full chunks 256 of them make exactly 1048576 bytes, which still passes,
    // and the 257th ends the loop. What was read by then is parsed.
    for (;;) {
        std::size_t got = 0;
        if (!file.readSome(chunk, sizeof chunk, got, failure)) {
            reportError(name + ": " + failure.text);
            return std::nullopt;
        }
        if (got == 0) break;
        bytes.append(chunk, got);
        if (bytes.size() > limit) break;
    }
    return settings::parseConfigIni(bytes);
}

bool displayAvailable(std::string&) { return true; }

void startWindowProgram(int, char*[], std::string& error) {
    // This program's own path, the buffer grown until it holds it whole.
    std::wstring self(MAX_PATH, L'\0');
    // A path that does not fit is cut and the returned count equals the buffer size, so only a
    // smaller count proves it whole. The buffer grows from 260 to 520, then 1040 characters.
    for (;;) {
        const DWORD n = ::GetModuleFileNameW(nullptr, self.data(), DWORD(self.size()));
        if (n == 0) {
            error = "cannot find this program's own folder: " + batch::windows::errorText(::GetLastError());
            return;
        }
        if (n < self.size()) {
            // Drops the unused zeros behind the path.
            self.resize(n);
            break;
        }
        self.resize(self.size() * 2);
    }
    // The separator is kept, so "C:\Apps\numelio.exe" leads to "C:\Apps\numelio-gui.exe".
    const std::size_t slash = self.find_last_of(L"\\/");
    const std::wstring program = (slash == std::wstring::npos ? std::wstring() : self.substr(0, slash + 1)) +
                                 L"numelio-gui.exe";
    // Serves the error message only; the start itself uses the wide path.
    std::string shown;
    if (!batch::windows::fromWide(program, shown)) shown = "numelio-gui.exe";

    // The arguments as the user gave them (UTF-16, not the code page's copy
    // in argv), the first replaced by the window program's path.
    std::vector<std::wstring> arguments{program};
    int count = 0;
    // The array and its strings are one block, so they are copied before LocalFree releases them.
    // Index 0 is skipped because the window program's path already stands there.
    if (wchar_t** given = ::CommandLineToArgvW(::GetCommandLineW(), &count)) {
        for (int i = 1; i < count; ++i) arguments.emplace_back(given[i]);
        ::LocalFree(given);
    }
    // CreateProcessW may write into its command line, so this must be a modifiable string.
    std::wstring line = commandLine(arguments);

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // Buffered output is written out before the other process can write its own.
    std::fflush(nullptr);
    if (!::CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                          &process)) {
        error = "cannot start the window program " + shown + ": " + batch::windows::errorText(::GetLastError());
        return;
    }
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
}

}  // namespace numelio::app::windows_launcher
