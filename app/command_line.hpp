// The command line both programs accept, read before anything else happens:
// "--help" and "--version" answer on standard output and end the program with
// status 0; an option neither program knows ends it with one line and the
// usage on standard error and status 2. None of these opens a window, reads
// the settings or creates the working folder.
//
// Known are --folder DIR (--folder=DIR), --help (-h), --version, and Qt's own
// window options (-platform NAME, -style NAME, -reverse, ...), which the
// program "numelio" hands on to the window program with the rest.
//
// Plain C++ so that "numelio" links no toolkit.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace numelio::app {

enum class CommandLineRequest { Run, Help, Version, Wrong };

struct CommandLineReading {
    CommandLineRequest request = CommandLineRequest::Run;
    std::string wrong;  // for Wrong: what is wrong, in a few words ("unknown option '--x'")
};

// Reads the arguments after the program's name, in order: the first --help,
// --version or unknown argument decides. A --folder without its value is left
// to the working folder's choice, which reports it.
CommandLineReading readCommandLine(const std::vector<std::string>& arguments);

// The usage that --help prints: the options, the environment variables, the
// working folder's rule, the batch protocol in two lines and where the manual is.
std::string usageText();
// What --version prints: "Numelio <version>" and one line.
std::string versionText(std::string_view version);

// Reads argv and answers --help, --version and a wrong command line (on
// standard output or standard error, the wrong one prefixed "<program>: ");
// returns the status to end with, or nothing when the program goes on.
std::optional<int> answerCommandLine(int argc, const char* const argv[], std::string_view program,
                                     std::string_view version);

// The status of a wrong command line, as the programs beside Numelio use it.
inline constexpr int WrongCommandLineStatus = 2;

}  // namespace numelio::app
