// The window program's command line on Windows: each argument quoted so that
// the C runtime's splitting gives it back unchanged.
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
    EXPECT_EQ(commandLine({L"C:\\N\\numelio-gui.exe", L"--folder", L"C:\\My Data\\"}),
              L"C:\\N\\numelio-gui.exe --folder \"C:\\My Data\\\\\"");
}

#ifdef _WIN32
// The system's own splitter gives every argument back.
TEST(WindowsCommandLine, SystemSplitsItBack) {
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
