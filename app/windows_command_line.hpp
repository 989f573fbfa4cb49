// The command line of a Windows program, built so that the program's C
// runtime (CommandLineToArgvW and the Microsoft C runtime's rules) splits it
// back into exactly the given arguments.
#pragma once

#include <string>
#include <vector>

namespace numelio::app {

// One argument as it must appear on a command line: unchanged when it has no
// space, tab, newline or quote and is not empty; otherwise in quotes, with
// every quote preceded by a backslash and the backslashes in front of a quote
// (or of the closing quote) doubled.
std::wstring quoteArgument(const std::wstring& argument);

// The arguments, each quoted, separated by single spaces.
std::wstring commandLine(const std::vector<std::wstring>& arguments);

}  // namespace numelio::app
