#include "platform/file_names.hpp"

#include <QFile>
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

}  // namespace
}  // namespace numelio::platform
