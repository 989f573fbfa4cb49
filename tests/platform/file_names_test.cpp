/*
 * Checks the lookup of files by name without regard to letter case, first for a single name in a
 * folder and then for a path of several components. Each table row fills a fresh temporary folder
 * with empty files, asks for a wanted spelling and compares the full path that comes back. The
 * rule throughout is that an exact spelling wins, then another spelling that exists, and when
 * nothing matches the wanted spelling is returned unchanged. Rows whose names differ only in case
 * need a case-sensitive file system to be separate files.
 */
#include "platform/file_names.hpp"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>

namespace numelio::platform {
namespace {

// The folder must exist already, since opening a file doesn't create it.
void create(const QDir& folder, const QString& name) {
    QFile f(folder.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

struct NameCase {
    // Also becomes the last part of the test's name, so it must be unique in its table and hold
    // only letters, digits and underscores.
    const char* name;
    QStringList existingLines;  // files in the folder
    QString wanted;
    QString expectedValue;        // file name the lookup must give
};

void PrintTo(const NameCase& row, std::ostream* os) { *os << row.name; }

class ResolveFileName : public testing::TestWithParam<NameCase> {};

TEST_P(ResolveFileName, FindsTheFileWhateverItsCase) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDir folder(dir.path());
    for (const QString& name : GetParam().existingLines) create(folder, name);
    EXPECT_EQ(resolveFileName(folder, GetParam().wanted), folder.filePath(GetParam().expectedValue));
}

// In the last row neither file has the wanted spelling "Memory.TXT", so name order decides:
// capitals sort before small letters and "MEMORY.TXT" comes first, although it was created second.
INSTANTIATE_TEST_SUITE_P(
    Table, ResolveFileName,
    testing::Values(
        NameCase{"Absent_GivenSpelling", {}, "Memory.txt", "Memory.txt"},
        NameCase{"SameSpelling", {"Memory.txt"}, "Memory.txt", "Memory.txt"},
        NameCase{"LowerCaseFile", {"memory.txt"}, "Memory.txt", "memory.txt"},
        NameCase{"UpperCaseFile", {"MEMORY.TXT"}, "Memory.txt", "MEMORY.TXT"},
        NameCase{"OtherFilesIgnored", {"memory.txt.bak", "xmemory.txt"}, "Memory.txt", "Memory.txt"},
        NameCase{"GivenSpellingWinsAmongSeveral", {"MEMORY.TXT", "Memory.txt", "memory.txt"}, "Memory.txt",
                 "Memory.txt"},
        NameCase{"FirstInNameOrderOtherwise", {"memory.txt", "MEMORY.TXT"}, "Memory.TXT", "MEMORY.TXT"}),
    [](const auto& info) { return std::string(info.param.name); });

// The folder matches except for case but is passed over, so the result is the same as for an
// absent file.
TEST(ResolveFileNameFolders, AFolderOfThatNameIsNotTheFile) {
    QTemporaryDir dir;
    const QDir folder(dir.path());
    ASSERT_TRUE(folder.mkdir("memory.txt"));
    EXPECT_EQ(resolveFileName(folder, "Memory.txt"), folder.filePath("Memory.txt"));
}

// Every component of a path below a folder, whatever its letter case: the
// advertisement index "Publ/IndexPT.INI" in a folder "publ", the help index in
// "HELP".
struct PathCase {
    const char* name;
    QStringList existing;  // files (with their folders) below the base
    QString wanted;
    QString expected;  // relative to the base
};

void PrintTo(const PathCase& c, std::ostream* os) { *os << c.name; }

class ResolvePath : public testing::TestWithParam<PathCase> {};

TEST_P(ResolvePath, FindsEveryComponentWhateverItsCase) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDir base(dir.path());
    for (const QString& name : GetParam().existing) {
        // For a name without a folder, such as "lc.ini", the path is ".", which is the base
        // itself.
        ASSERT_TRUE(base.mkpath(QFileInfo(name).path()));
        create(base, name);
    }
    EXPECT_EQ(resolvePath(base, GetParam().wanted), base.filePath(GetParam().expected));
}

// Components are matched one by one, so a result can mix spellings: with only "publ/tmp/x"
// present, the folders take their spelling from the disk and the missing "Buffer(1).Html" keeps
// the wanted one.
INSTANTIATE_TEST_SUITE_P(
    Table, ResolvePath,
    testing::Values(
        PathCase{"FileOnly", {"lc.ini"}, "LC.INI", "lc.ini"},
        PathCase{"FolderAndFile", {"publ/indexpt.ini"}, "Publ/IndexPT.INI", "publ/indexpt.ini"},
        PathCase{"ExactFolderWins", {"Publ/IndexPT.INI", "PUBL/IndexPT.INI"}, "Publ/IndexPT.INI",
                 "Publ/IndexPT.INI"},
        PathCase{"TwoFolders", {"PUBL/pt/publ1.html"}, "Publ/PT/Publ1.html", "PUBL/pt/publ1.html"},
        PathCase{"HelpIndex", {"HELP/topics.ini"}, "help/Topics.INI", "HELP/topics.ini"},
        PathCase{"MissingFolderKeepsTheSpelling", {}, "Publ/TMP/Buffer(1).Html", "Publ/TMP/Buffer(1).Html"},
        PathCase{"MissingFileInAFoundFolder", {"publ/tmp/x"}, "Publ/TMP/Buffer(1).Html", "publ/tmp/Buffer(1).Html"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace numelio::platform
