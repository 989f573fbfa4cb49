/*
 * Checks the steps that give the program its working folder: taking --folder out of the command
 * line, choosing a folder from the option, the variable, the program's folder and the home
 * folders, and making the chosen one ready. Each step has a table of rows run through a
 * parameterised test, and single tests take what does not fit a row. The rows exist before any
 * temporary folder does, so they name places by markers that the test body turns into paths.
 * FolderChoice links choosing and preparing, but the prepare tests fill it by hand, so a fault in
 * one step does not hide in the other.
 */
#include "app/working_folder_choice.hpp"
#include "app/private_files.hpp"

#include "tests/app/temporary_folder.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace numelio::app {
namespace {

// The places a row refers to, below one temporary folder.
struct Places {
    // The methods only put paths together; a test has to create the places it wants to exist.
    fs::path root;
    fs::path program() const { return root / "program"; }    // a plain program folder
    fs::path portable() const { return root / "portable"; }  // holds help/Topics.INI
    fs::path home() const { return root / "home"; }
    fs::path data() const { return root / "data"; }
    fs::path chosen() const { return root / "chosen"; }
};

struct ChoiceRow {
    const char* name;
    // Unset means that --folder was not given, while an empty text means that it was given without
    // a folder, which is an error.
    std::optional<std::string> option;  // "@" stands for Places::chosen()
    std::optional<std::string> variable;
    bool portable;                      // the program runs from the portable copy
    std::optional<std::string> dataHome;  // "@data" for Places::data()
    std::optional<std::string> home;      // "@home" for Places::home()
    // Checked in error rows too: the source tells which setting the error is about.
    FolderSource source;
    const char* expected;  // "@chosen", "@portable", "@data/numelio", "@home/.local/share/numelio"; "" for an error
    const char* error;     // a piece of the error
};

// GoogleTest finds this by the row's type and prints the name in a failure instead of the row's
// raw bytes.
void PrintTo(const ChoiceRow& row, std::ostream* os) { *os << row.name; }

// Only a whole text is a marker; values such as "relative/data" or "" pass through unchanged, as
// the rows about ignored values need.
std::string expand(const std::string& text, const Places& p) {
    if (text == "@") return p.chosen().string();
    if (text == "@data") return p.data().string();
    if (text == "@home") return p.home().string();
    return text;
}

// The paths are joined part by part so that they carry the platform's own separator.
fs::path expectedFolder(const std::string& text, const Places& p) {
    if (text == "@chosen") return p.chosen();
    if (text == "@portable") return p.portable();
    if (text == "@data/numelio") return p.data() / "numelio";
    if (text == "@home/.local/share/numelio") return p.home() / ".local" / "share" / "numelio";
    return text;
}

class ChooseWorkingFolder : public testing::TestWithParam<ChoiceRow> {};

TEST_P(ChooseWorkingFolder, FollowsTheOrder) {
    const ChoiceRow& row = GetParam();
    TemporaryFolder temporary;
    const Places p{temporary.path()};
    // Both program folders are made for each row, and only programFolder decides which one counts.
    // The chosen, data and home folders are left missing on purpose: choosing must not depend on
    // their existence, which is left to prepareWorkingFolder.
    fs::create_directories(p.program());
    writeFile(p.portable() / "help" / "Topics.INI", "[Topics]\r\n");

    FolderInputs inputs;
    // An unset optional leaves its input untouched, which keeps "not given" apart from "given but
    // empty".
    if (row.option) inputs.option = expand(*row.option, p);
    if (row.variable) inputs.variable = expand(*row.variable, p);
    inputs.programFolder = row.portable ? p.portable() : p.program();
    if (row.dataHome) inputs.dataHome = expand(*row.dataHome, p);
    if (row.home) inputs.home = expand(*row.home, p);

    const FolderChoice choice = chooseWorkingFolder(inputs);
    EXPECT_EQ(choice.source, row.source);
    // An empty expected folder marks an error row; there the message is searched for a piece only,
    // so its other wording may change freely.
    if (*row.expected == '\0') {
        EXPECT_FALSE(choice.ok());
        EXPECT_NE(choice.error.find(row.error), std::string::npos) << choice.error;
    } else {
        ASSERT_TRUE(choice.ok()) << choice.error;
        EXPECT_EQ(choice.folder, expectedFolder(row.expected, p));
    }
}

// The order is option, variable, portable copy, per-user folder; OptionFirst sets all of them at
// once to prove the first step. An empty option is an error, but an empty variable counts as unset
// and the search goes on. For the per-user folder an absolute XDG_DATA_HOME wins over HOME, and a
// relative or empty one is passed over. The row names become test names, so they must be unique
// and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Rows, ChooseWorkingFolder,
    testing::Values(
        ChoiceRow{"OptionFirst", "@", "/elsewhere", true, "@data", "@home", FolderSource::Option, "@chosen", ""},
        ChoiceRow{"OptionEvenWhenMissing", "@", std::nullopt, false, std::nullopt, "@home", FolderSource::Option,
                  "@chosen", ""},
        ChoiceRow{"OptionEmptyIsAnError", "", "/elsewhere", false, std::nullopt, "@home", FolderSource::Option, "",
                  "--folder names no folder"},
        ChoiceRow{"VariableBeforePortable", std::nullopt, "@", true, "@data", "@home", FolderSource::Variable,
                  "@chosen", ""},
        ChoiceRow{"EmptyVariableIsUnset", std::nullopt, "", false, std::nullopt, "@home", FolderSource::PerUser,
                  "@home/.local/share/numelio", ""},
        ChoiceRow{"PortableCopy", std::nullopt, std::nullopt, true, "@data", "@home", FolderSource::PortableCopy,
                  "@portable", ""},
        ChoiceRow{"PerUserFromXdgDataHome", std::nullopt, std::nullopt, false, "@data", "@home", FolderSource::PerUser,
                  "@data/numelio", ""},
        ChoiceRow{"PerUserFromHome", std::nullopt, std::nullopt, false, std::nullopt, "@home", FolderSource::PerUser,
                  "@home/.local/share/numelio", ""},
        ChoiceRow{"RelativeXdgDataHomeIgnored", std::nullopt, std::nullopt, false, "relative/data", "@home",
                  FolderSource::PerUser, "@home/.local/share/numelio", ""},
        ChoiceRow{"EmptyXdgDataHomeIgnored", std::nullopt, std::nullopt, false, "", "@home", FolderSource::PerUser,
                  "@home/.local/share/numelio", ""},
        ChoiceRow{"NoHomeAtAll", std::nullopt, std::nullopt, false, std::nullopt, std::nullopt, FolderSource::PerUser,
                  "", "neither XDG_DATA_HOME nor HOME"},
        ChoiceRow{"RelativeHomeIsNoHome", std::nullopt, std::nullopt, false, std::nullopt, "home",
                  FolderSource::PerUser, "", "neither XDG_DATA_HOME nor HOME"}),
    [](const testing::TestParamInfo<ChoiceRow>& info) { return std::string(info.param.name); });

TEST(ChooseWorkingFolder, PortableMarkMustBeAFile) {
    TemporaryFolder temporary;
    // A check for mere existence would take this for a portable copy; the mark has to be a regular
    // file.
    fs::create_directories(temporary.path() / "copy" / "help" / "Topics.INI");  // a folder of that name
    FolderInputs inputs;
    inputs.programFolder = temporary.path() / "copy";
    inputs.home = (temporary.path() / "home").string();
    EXPECT_EQ(chooseWorkingFolder(inputs).source, FolderSource::PerUser);
}

TEST(ChooseWorkingFolder, RelativeOptionIsMadeAbsoluteAndNormal) {
    FolderInputs inputs;
    // The trailing slash matters: filename() of a path that ends in one is empty, so "folder"
    // below proves that it was removed, and "some" as the parent proves that the "." is gone.
    inputs.option = "some/./folder/";
    const FolderChoice choice = chooseWorkingFolder(inputs);
    ASSERT_TRUE(choice.ok());
    EXPECT_TRUE(choice.folder.is_absolute());
    EXPECT_EQ(choice.folder.filename(), "folder");
    EXPECT_EQ(choice.folder.parent_path().filename(), "some");
}

// Whether the tests can make a folder unwritable by its mode (root writes anyway).
bool modesBindUs() {
#ifdef _WIN32
    return false;
#else
    // Root passes over permission bits, so a locked folder would still be writable and its rows
    // would fail for no reason in the code.
    return ::geteuid() != 0;
#endif
}

struct PrepareRow {
    const char* name;
    // The source decides both the wording of an error and whether a missing folder may be created.
    FolderSource source;
    // What is at the chosen place: "missing", "folder", "file", "locked"
    // (a folder this user cannot write), "under-file" (a path through a file),
    // "proc" (a folder nobody can create anything in).
    const char* place;
    const char* error;  // a piece of the error; "" when the folder must be ready
};

void PrintTo(const PrepareRow& row, std::ostream* os) { *os << row.name; }

class PrepareWorkingFolder : public testing::TestWithParam<PrepareRow> {};

TEST_P(PrepareWorkingFolder, ReadyOrAClearError) {
    const PrepareRow& row = GetParam();
    const std::string place = row.place;
    // Skipped before anything is made on disk.
    if (place == "locked" && !modesBindUs()) GTEST_SKIP() << "folder modes do not bind this user (the proc rows cover it)";
    TemporaryFolder temporary;
    FolderChoice choice;
    choice.source = row.source;
    // For "missing" nothing more is done, so this path does not exist when prepareWorkingFolder is
    // called.
    choice.folder = temporary.path() / "chosen";
    if (place == "folder" || place == "locked") fs::create_directories(choice.folder);
    if (place == "file") writeFile(choice.folder, "not a folder");
    if (place == "under-file") {
        writeFile(temporary.path() / "home", "a file where the home folder should be");
        // A regular file stands where a parent folder is needed, so creating the tree must fail.
        choice.folder = temporary.path() / "home" / ".local" / "share" / "numelio";
    }
    // Only the per-user source creates folders, so its row needs a missing path below /proc where
    // creation fails. The option's row uses /proc itself, which exists, so that the failure comes
    // from writing.
    if (place == "proc") choice.folder = row.source == FolderSource::PerUser ? "/proc/numelio-test/numelio" : "/proc";
    // Comes after the folder was created. Reading and entering stay allowed, so writing is the one
    // thing that fails; TemporaryFolder gives the rights back before it removes the tree.
    if (place == "locked") fs::permissions(choice.folder, fs::perms::owner_read | fs::perms::owner_exec);

    const std::string error = prepareWorkingFolder(choice);
    if (*row.error == '\0') {
        EXPECT_EQ(error, "");
        EXPECT_TRUE(fs::is_directory(choice.folder));
        // Whether a folder can be written is found out by writing in it, and nothing of that may
        // remain.
        EXPECT_TRUE(fs::is_empty(choice.folder)) << "the writability probe stayed";
    } else {
        EXPECT_NE(error.find(row.error), std::string::npos) << error;
        EXPECT_NE(error.find(choice.folder.string()), std::string::npos) << "the error names the folder: " << error;
        // Per-user rows are left out because that folder may be created, and rows with another
        // place because something may already be there.
        if (row.source != FolderSource::PerUser && place == "missing") {
            EXPECT_FALSE(fs::exists(choice.folder)) << "only the per-user folder is ever created";
        }
    }
}

// OptionMissing and OptionMissingNotCreated share one setup and look for two pieces of the same
// message: where the folder came from and what is wrong with it. The pair PerUserCreated and
// OptionMissing shows the main rule, that a missing folder is made for the per-user source and
// refused for the option.
INSTANTIATE_TEST_SUITE_P(
    Rows, PrepareWorkingFolder,
    testing::Values(PrepareRow{"OptionFolder", FolderSource::Option, "folder", ""},
                    PrepareRow{"OptionMissing", FolderSource::Option, "missing", "named by --folder"},
                    PrepareRow{"OptionMissingNotCreated", FolderSource::Option, "missing", "does not exist"},
                    PrepareRow{"OptionFile", FolderSource::Option, "file", "is not a folder"},
                    PrepareRow{"OptionLocked", FolderSource::Option, "locked", "cannot write in"},
                    PrepareRow{"OptionUnwritableForAnyone", FolderSource::Option, "proc", "cannot write in"},
                    PrepareRow{"VariableMissing", FolderSource::Variable, "missing", "named by NUMELIO_FOLDER"},
                    PrepareRow{"VariableFile", FolderSource::Variable, "file", "is not a folder"},
                    PrepareRow{"PortableMissing", FolderSource::PortableCopy, "missing", "of this portable copy"},
                    PrepareRow{"PortableLocked", FolderSource::PortableCopy, "locked", "cannot write in"},
                    PrepareRow{"PerUserCreated", FolderSource::PerUser, "missing", ""},
                    PrepareRow{"PerUserExisting", FolderSource::PerUser, "folder", ""},
                    PrepareRow{"PerUserFileInItsPlace", FolderSource::PerUser, "file", "not a folder is in its place"},
                    PrepareRow{"PerUserHomeIsAFile", FolderSource::PerUser, "under-file", "cannot create"},
                    PrepareRow{"PerUserUnwritableHome", FolderSource::PerUser, "proc", "cannot create"},
                    PrepareRow{"PerUserLocked", FolderSource::PerUser, "locked", "cannot write in"}),
    [](const testing::TestParamInfo<PrepareRow>& info) { return std::string(info.param.name); });

#ifndef _WIN32
// The mask keeps the set-id and sticky bits, so a folder with one of them does not compare equal
// to a plain 0700.
fs::perms modeOf(const fs::path& p) { return fs::status(p).permissions() & fs::perms::mask; }

// The per-user folder and the parents made for it are private to the user,
// whatever the process's file-creation mask; folders that existed keep their
// permissions; the probe and the folder's files made while it is prepared are
// private too.
TEST(PrepareWorkingFolder, PerUserTreeIsPrivateAndExistingFoldersKeepTheirModes) {
    // With this mask plain folders come out as 0755 and files as 0644, so the 0700 expected below
    // can only come from the code under test. The mask belongs to the whole process and is put
    // back at the end.
    const mode_t oldMask = ::umask(022);
    TemporaryFolder temporary;
    const fs::path home = temporary.path() / "home";
    // Only .local exists beforehand; share and numelio are left for prepareWorkingFolder to make,
    // so one call meets both an old folder and new ones.
    fs::create_directories(home / ".local");
    fs::permissions(home / ".local", fs::perms(0755), fs::perm_options::replace);
    FolderChoice choice;
    choice.source = FolderSource::PerUser;
    choice.folder = home / ".local" / "share" / "numelio";
    EXPECT_EQ(prepareWorkingFolder(choice), "");
    EXPECT_EQ(modeOf(home / ".local" / "share"), fs::perms(0700));
    EXPECT_EQ(modeOf(choice.folder), fs::perms(0700));
    EXPECT_EQ(modeOf(home / ".local"), fs::perms(0755)) << "an existing folder keeps its permissions";

    // Already there with wider permissions (the user's choice): kept.
    fs::permissions(choice.folder, fs::perms(0750), fs::perm_options::replace);
    // A second call on a folder that is already there must succeed and leave its mode alone.
    EXPECT_EQ(prepareWorkingFolder(choice), "");
    EXPECT_EQ(modeOf(choice.folder), fs::perms(0750));

    // Files made in the working folder while it is prepared are private; the
    // mask is the caller's again afterwards.
    {
        // Works for as long as the object lives, hence the inner block: a new file asks for 0666,
        // which gives 0600 inside it and, under mask 022 again, 0644 after it.
        const PrivateFiles privately;
        writeFile(choice.folder / "made", "x");
    }
    EXPECT_EQ(modeOf(choice.folder / "made"), fs::perms(0600));
    writeFile(choice.folder / "after", "x");
    EXPECT_EQ(modeOf(choice.folder / "after"), fs::perms(0644));
    ::umask(oldMask);
}
#endif

struct ArgumentsRow {
    const char* name;
    std::vector<const char*> argv;
    // Unset when the option is absent, but an empty text for "--folder=", which
    // chooseWorkingFolder can then report as an error.
    std::optional<std::string> folder;
    std::vector<std::string> rest;
    bool error;
};

void PrintTo(const ArgumentsRow& row, std::ostream* os) { *os << row.name; }

class TakeFolderOption : public testing::TestWithParam<ArgumentsRow> {};

TEST_P(TakeFolderOption, TakesTheOptionOut) {
    const ArgumentsRow& row = GetParam();
    // No null pointer follows the last argument here, so the count is the only bound that
    // takeFolderOption may rely on.
    const FolderArguments result = takeFolderOption(int(row.argv.size()), row.argv.data());
    EXPECT_EQ(!result.error.empty(), row.error) << result.error;
    // After an error the other results are not checked, so the row's folder and rest mean nothing
    // there.
    if (row.error) return;
    EXPECT_EQ(result.folder, row.folder);
    EXPECT_EQ(result.rest, row.rest);
}

// The separate form uses up the next argument as well, so "--folder /w x" leaves only x. If the
// option is given twice, both are taken out and the later value counts. The first argument is the
// program's name and stays in the rest even when it looks like the option.
INSTANTIATE_TEST_SUITE_P(
    Rows, TakeFolderOption,
    testing::Values(
        ArgumentsRow{"None", {"numelio", "-platform", "offscreen"}, std::nullopt, {"numelio", "-platform", "offscreen"},
                     false},
        ArgumentsRow{"Separate", {"numelio", "--folder", "/w", "x"}, "/w", {"numelio", "x"}, false},
        ArgumentsRow{"WithEquals", {"numelio", "--folder=/w"}, "/w", {"numelio"}, false},
        ArgumentsRow{"EmptyWithEquals", {"numelio", "--folder="}, "", {"numelio"}, false},
        ArgumentsRow{"LastOneCounts", {"numelio", "--folder", "/a", "--folder=/b"}, "/b", {"numelio"}, false},
        ArgumentsRow{"ProgramNameIsNoOption", {"--folder", "x"}, std::nullopt, {"--folder", "x"}, false},
        ArgumentsRow{"MissingValue", {"numelio", "--folder"}, std::nullopt, {}, true}),
    [](const testing::TestParamInfo<ArgumentsRow>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace numelio::app
