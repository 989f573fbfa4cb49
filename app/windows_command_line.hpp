// The command line of a Windows program, built so that the program's C
// runtime (CommandLineToArgvW and the Microsoft C runtime's rules) splits it
// back into exactly the given arguments; and the folder option's value read
// back as meant when a batch file's quoting broke it. Plain C++, so that the
// rules are tested on every system.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace numelio::app {

// One argument as it must appear on a command line: unchanged when it has no
// space, tab, newline or quote and is not empty; otherwise in quotes, with
// every quote preceded by a backslash and the backslashes in front of a quote
// (or of the closing quote) doubled.
std::wstring quoteArgument(const std::wstring& argument);

// The arguments, each quoted, separated by single spaces.
std::wstring commandLine(const std::vector<std::wstring>& arguments);

// A folder value as the C runtime gives it when a batch file passes its own
// folder, `--folder "%~dp0"`: that folder ends in a backslash, and the
// runtime reads the backslash and the closing quote (`"C:\dir\"`) as one
// literal quote, so the value becomes `C:\dir"` followed by the rest of the
// command line. A quote is never part of a Windows path, so a value that holds
// one means the text before the first quote with the eaten backslash put back
// (unless that text already ends in a separator), and the text after it is
// split on spaces and tabs into the arguments it swallowed. A value without a
// quote is the folder as it is.
struct FolderValue {
    std::string folder;
    std::vector<std::string> swallowed;  // the arguments that followed the folder, in order
};
FolderValue folderValueAsMeant(std::string_view value);

}  // namespace numelio::app
