#include "platform/file_names.hpp"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>

namespace numelio::platform {
namespace {

void criar(const QDir& pasta, const QString& nome) {
    QFile f(pasta.filePath(nome));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

struct CasoNome {
    const char* nome;
    QStringList existentes;  // files in the folder
    QString procurado;
    QString esperado;        // file name the lookup must give
};

void PrintTo(const CasoNome& caso, std::ostream* os) { *os << caso.nome; }

class ResolveFileName : public testing::TestWithParam<CasoNome> {};

TEST_P(ResolveFileName, FindsTheFileWhateverItsCase) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDir pasta(dir.path());
    for (const QString& nome : GetParam().existentes) criar(pasta, nome);
    EXPECT_EQ(resolveFileName(pasta, GetParam().procurado), pasta.filePath(GetParam().esperado));
}

INSTANTIATE_TEST_SUITE_P(
    Table, ResolveFileName,
    testing::Values(
        CasoNome{"Absent_GivenSpelling", {}, "Memory.txt", "Memory.txt"},
        CasoNome{"SameSpelling", {"Memory.txt"}, "Memory.txt", "Memory.txt"},
        CasoNome{"LowerCaseFile", {"memory.txt"}, "Memory.txt", "memory.txt"},
        CasoNome{"UpperCaseFile", {"MEMORY.TXT"}, "Memory.txt", "MEMORY.TXT"},
        CasoNome{"OtherFilesIgnored", {"memory.txt.bak", "xmemory.txt"}, "Memory.txt", "Memory.txt"},
        CasoNome{"GivenSpellingWinsAmongSeveral", {"MEMORY.TXT", "Memory.txt", "memory.txt"}, "Memory.txt",
                 "Memory.txt"},
        CasoNome{"FirstInNameOrderOtherwise", {"memory.txt", "MEMORY.TXT"}, "Memory.TXT", "MEMORY.TXT"}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST(ResolveFileNameFolders, AFolderOfThatNameIsNotTheFile) {
    QTemporaryDir dir;
    const QDir pasta(dir.path());
    ASSERT_TRUE(pasta.mkdir("memory.txt"));
    EXPECT_EQ(resolveFileName(pasta, "Memory.txt"), pasta.filePath("Memory.txt"));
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
        ASSERT_TRUE(base.mkpath(QFileInfo(name).path()));
        criar(base, name);
    }
    EXPECT_EQ(resolvePath(base, GetParam().wanted), base.filePath(GetParam().expected));
}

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
