// The window program's command line on Windows: each argument quoted so that
// the C runtime's splitting gives it back unchanged; and the folder value that
// a batch file's quoting broke, read back as meant.
#include "app/windows_command_line.hpp"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#include <shellapi.h>
#endif

namespace numelio::app {
namespace {

struct QuoteCase {
    const char* name;
    std::wstring argument;
    std::wstring quoted;
};

TEST(WindowsCommandLine, QuotesOnlyWhatNeedsIt) {
    // An argument gets quotes when it is empty or holds a space, a tab or a quote. Backslashes are
    // doubled only where a quote follows, be it one of the argument's own or the closing one. In
    // a\"b the single backslash becomes two and a third escapes the quote, which gives "a\\\"b".
    const QuoteCase cases[] = {
        {"plain word", L"--folder", L"--folder"},
        {"path without spaces", L"C:\\Numelio\\data", L"C:\\Numelio\\data"},
        {"empty argument", L"", L"\"\""},
        {"space", L"C:\\Program Files\\Numelio", L"\"C:\\Program Files\\Numelio\""},
        {"tab", L"a\tb", L"\"a\tb\""},
        {"quote inside", L"say \"hi\"", L"\"say \\\"hi\\\"\""},
        {"lone quote without spaces", L"a\"b", L"\"a\\\"b\""},
        {"backslashes before a quote doubled", L"a\\\"b", L"\"a\\\\\\\"b\""},
        {"trailing backslash of a quoted folder doubled", L"C:\\My Data\\", L"\"C:\\My Data\\\\\""},
        {"backslashes elsewhere kept", L"a b\\\\c", L"\"a b\\\\c\""},
        {"non-Latin text kept", L"D:\\\u6570\u636e \u00e9", L"\"D:\\\u6570\u636e \u00e9\""},
    };
    for (const QuoteCase& c : cases) EXPECT_EQ(quoteArgument(c.argument), c.quoted) << c.name;
}

TEST(WindowsCommandLine, JoinsWithSingleSpaces) {
    // Only the last argument has a space, so only it is quoted, and its final backslash is doubled
    // to keep the closing quote from being read as text.
    EXPECT_EQ(commandLine({L"C:\\N\\numelio-gui.exe", L"--folder", L"C:\\My Data\\"}),
              L"C:\\N\\numelio-gui.exe --folder \"C:\\My Data\\\\\"");
}

struct FolderValueCase {
    const char* name;
    std::string value;
    std::string folder;
    // The arguments that ended up inside the value, split at blanks and in their order.
    std::vector<std::string> swallowed;
};

TEST(WindowsCommandLine, FolderValueReadAsMeant) {
    // A batch file's "C:\calc\" ends in a backslash and a quote, which the splitter reads as a
    // literal quote, so the value arrives as C:\calc" with all later arguments attached. The first
    // quote therefore marks where the folder ends: a separator is put there unless one already
    // stands before it, and the rest is split at spaces and tabs. A value without a quote was not
    // broken and stays as it is.
    const FolderValueCase cases[] = {
        {"no quote: the value as it is", "C:\\Numelio\\data", "C:\\Numelio\\data", {}},
        {"no quote, trailing backslash kept", "C:\\My Data\\", "C:\\My Data\\", {}},
        {"empty value stays empty", "", "", {}},
        {"%~dp0 alone: the backslash put back", "C:\\calc\"", "C:\\calc\\", {}},
        {"spaces before the quote belong to the folder", "C:\\My Data\"", "C:\\My Data\\", {}},
        {"arguments after it split off", "C:\\calc\" --note x", "C:\\calc\\", {"--note", "x"}},
        {"runs of spaces and tabs", "C:\\calc\"  \t--note \t x\t ", "C:\\calc\\", {"--note", "x"}},
        {"only blanks after the quote", "C:\\calc\"   ", "C:\\calc\\", {}},
        {"separator already there: not doubled", "C:\\calc\\\"", "C:\\calc\\", {}},
        {"forward slash already there", "C:/calc/\"", "C:/calc/", {}},
        {"quote first: the drive's root", "\"", "\\", {}},
        {"later quotes stay in their arguments", "D:\\x\" a\"b c", "D:\\x\\", {"a\"b", "c"}},
        {"non-ASCII bytes kept", "C:\\Caf\xe9\" --note", "C:\\Caf\xe9\\", {"--note"}},
    };
    for (const FolderValueCase& c : cases) {
        const FolderValue meant = folderValueAsMeant(c.value);
        EXPECT_EQ(meant.folder, c.folder) << c.name;
        EXPECT_EQ(meant.swallowed, c.swallowed) << c.name;
    }
}

#ifdef _WIN32
// The command line a batch file makes of `--folder "%~dp0"` (its folder ends
// in a backslash), as the system splits it: the folder and the arguments
// after it come back as meant.
TEST(WindowsCommandLine, BatchFileFolderThroughTheSystemSplitter) {
    struct LineCase {
        const char* name;
        const wchar_t* line;
        // The value is one argument together with all it swallowed: --folder "C:\My calc\" --note
        // x gives three, namely the program, --folder and the value. With the = form the option's
        // name is in it too, which leaves two.
        int count;  // the system's arguments, the value last
        std::string folder;
        std::vector<std::string> swallowed;
    };
    const LineCase cases[] = {
        {"folder last", L"numelio.exe --folder \"C:\\calc\\\"", 3, "C:\\calc\\", {}},
        {"arguments after it", L"numelio.exe --folder \"C:\\My calc\\\" --note x", 3, "C:\\My calc\\", {"--note", "x"}},
        {"the = form", L"numelio.exe --folder=\"C:\\calc\\\" --note", 2, "C:\\calc\\", {"--note"}},
    };
    for (const LineCase& c : cases) {
        int count = 0;
        wchar_t** split = ::CommandLineToArgvW(c.line, &count);
        ASSERT_NE(split, nullptr) << c.name;
        // The texts are copied so that the system's block can be freed here, before a failing
        // ASSERT below could leave the test early.
        const std::vector<std::wstring> arguments(split, split + count);
        ::LocalFree(split);
        ASSERT_EQ(count, c.count) << c.name;
        std::wstring value = arguments.back();
        const std::wstring prefix = L"--folder=";
        // Only the = form has the option's name in front of the value; in the other rows the value
        // is an argument of its own.
        if (value.compare(0, prefix.size(), prefix) == 0) value.erase(0, prefix.size());
        // The test's texts are ASCII: one byte a character.
        const FolderValue meant = folderValueAsMeant(std::string(value.begin(), value.end()));
        EXPECT_EQ(meant.folder, c.folder) << c.name;
        EXPECT_EQ(meant.swallowed, c.swallowed) << c.name;
    }
}

// The system's own splitter gives every argument back.
TEST(WindowsCommandLine, SystemSplitsItBack) {
    // The hard cases side by side: an empty argument, which is lost unless quoted, backslashes at
    // the end with and without spaces, backslashes before a quote, and a quote alone. The
    // program's path comes first because the system splits the first argument by simpler rules,
    // without backslash escapes.
    const std::vector<std::wstring> arguments = {
        L"C:\\Program Files\\Numelio\\numelio-gui.exe", L"", L"--folder", L"C:\\My Data\\", L"a\\\\\"b c",
        L"\"", L"\\", L"x y\\\\", L"\u00e9\u20ac"};
    int count = 0;
    wchar_t** split = ::CommandLineToArgvW(commandLine(arguments).c_str(), &count);
    ASSERT_NE(split, nullptr);
    std::vector<std::wstring> back(split, split + count);
    ::LocalFree(split);
    EXPECT_EQ(back, arguments);
}
#endif

}  // namespace
}  // namespace numelio::app
