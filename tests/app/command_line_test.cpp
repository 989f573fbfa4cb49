// The command line both programs read before anything else: which request
// each argument list makes, and what --help says.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/command_line.hpp"

namespace {

using numelio::app::CommandLineRequest;
using numelio::app::readCommandLine;

// One row of the table: an argument list and the reading expected from it.
struct CommandLineCase {
    const char* name;
    std::vector<std::string> arguments;
    CommandLineRequest request;
    const char* wrong;  // the reason for Wrong, else ""
};

// Adds no state of its own; it only carries a row to the test body.
class CommandLineReadingTest : public testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLineReadingTest, Request) {
    const CommandLineCase& c = GetParam();
    const numelio::app::CommandLineReading reading = readCommandLine(c.arguments);
    // Both checks are EXPECT, so a row with the wrong request still shows its message.
    EXPECT_EQ(reading.request, c.request);
    EXPECT_EQ(reading.wrong, c.wrong);
}

// The lists leave out the program's name, so the empty one stands for a start without arguments.
// Order matters in the mixed rows: the first argument that settles the request wins, so
// "--version", "--help" gives Version, while "--bogus", "--help" gives Wrong.
const CommandLineCase Cases[] = {
    {"Nothing", {}, CommandLineRequest::Run, ""},
    {"Folder", {"--folder", "/tmp/x"}, CommandLineRequest::Run, ""},
    {"FolderWithEquals", {"--folder=/tmp/x"}, CommandLineRequest::Run, ""},
    // The folder's value is never read as an option.
    {"FolderNamedLikeAnOption", {"--folder", "--help"}, CommandLineRequest::Run, ""},
    // Left to the working folder's choice, which says "needs the folder".
    {"FolderWithoutValue", {"--folder"}, CommandLineRequest::Run, ""},
    {"Help", {"--help"}, CommandLineRequest::Help, ""},
    {"ShortHelp", {"-h"}, CommandLineRequest::Help, ""},
    {"HelpAfterFolder", {"--folder", "/x", "--help"}, CommandLineRequest::Help, ""},
    {"Version", {"--version"}, CommandLineRequest::Version, ""},
    {"FirstRequestDecides", {"--version", "--help"}, CommandLineRequest::Version, ""},
    {"HelpBeforeUnknown", {"--help", "--bogus"}, CommandLineRequest::Help, ""},
    {"UnknownBeforeHelp", {"--bogus", "--help"}, CommandLineRequest::Wrong, "unknown option '--bogus'"},
    {"UnknownShort", {"-x"}, CommandLineRequest::Wrong, "unknown option '-x'"},
    {"UnknownLookingLikeFolder", {"--folders", "/x"}, CommandLineRequest::Wrong, "unknown option '--folders'"},
    {"VersionWithValue", {"--version=2"}, CommandLineRequest::Wrong, "unknown option '--version=2'"},
    {"File", {"calc.txt"}, CommandLineRequest::Wrong, "unexpected argument 'calc.txt' (Numelio opens no files)"},
    // Qt's window options pass to the window program.
    {"QtPlatform", {"-platform", "offscreen"}, CommandLineRequest::Run, ""},
    {"QtStyleWithEquals", {"-style=fusion", "--folder", "/x"}, CommandLineRequest::Run, ""},
    {"QtFlag", {"-reverse"}, CommandLineRequest::Run, ""},
    {"QtOptionWithoutValue", {"-style"}, CommandLineRequest::Wrong, "option '-style' needs a value"},
    {"QtValueNotAnOption", {"-qwindowtitle", "-x"}, CommandLineRequest::Run, ""},
};

// The generator names each test after its row, as in
// Arguments/CommandLineReadingTest.Request/Help, instead of by its index. A new row therefore
// needs a unique name made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Arguments, CommandLineReadingTest, testing::ValuesIn(Cases),
                         [](const testing::TestParamInfo<CommandLineCase>& info) { return std::string(info.param.name); });

// Looks for plain substrings, so the usage text can be reordered or reworded as long as these
// words remain.
TEST(CommandLineUsage, NamesEveryOptionAndVariable) {
    const std::string usage = numelio::app::usageText();
    for (const char* word : {"--folder DIR", "--help", "--version", "NUMELIO_FOLDER", "NUMELIO_LOCK_WAIT", "input.txt",
                             "output.txt", "CONFIG.INI", "help/Topics.INI", "75"}) {
        EXPECT_NE(usage.find(word), std::string::npos) << word;
    }
    // Short lines, as a terminal shows them.
    std::size_t start = 0;
    // Walks the text line by line. The ASSERT has to end the test when no line break is left: npos
    // + 1 wraps to 0, and the loop would start over without end. The measured length leaves out
    // the line break, so 80 characters pass and 81 fail.
    while (start < usage.size()) {
        const std::size_t end = usage.find('\n', start);
        ASSERT_NE(end, std::string::npos) << "the usage ends with a line break";
        EXPECT_LE(end - start, 80u) << usage.substr(start, end - start);
        start = end + 1;
    }
}

// The number is passed in, so this does not change with the program's release; the comparison is
// exact, final line break included.
TEST(CommandLineUsage, Version) { EXPECT_EQ(numelio::app::versionText("3.2"), "Numelio 3.2\n"); }

}  // namespace
