// The batch files over the system's calls, without Qt, on every system: whole
// replacement, refusals, size limit, letter case; on Windows also the name
// conversion, the refusal of reparse points and devices, files held open by
// another program and read-only files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>

#include "calculator/batch_files.hpp"
#include "calculator/batch_mode.hpp"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include "calculator/batch_system_windows.hpp"
#endif

namespace numelio::calculator {
namespace {

namespace fs = std::filesystem;

// A fresh folder, removed with its files at the end of the test.
class TemporaryFolder {
public:
    TemporaryFolder() {
        std::random_device random;
        path_ = fs::temp_directory_path() / ("numelio-batch-" + std::to_string(random()) + std::to_string(random()));
        fs::create_directories(path_);
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        for (const auto& entry : fs::recursive_directory_iterator(path_, ignored))
            fs::permissions(entry.path(), fs::perms::owner_write, fs::perm_options::add, ignored);
        fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }
    fs::path operator/(const std::string& name) const { return path_ / name; }

private:
    fs::path path_;
};

void writeBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    ASSERT_TRUE(out.good()) << path;
}

std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "<unreadable>";
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every entry of a folder: a file's bytes, "<folder>" for a folder.
// The folder's entries and their bytes, but the lock file (made by the first
// run that locks the folder), which holds no data.
std::map<std::string, std::string> entries(const fs::path& folder) {
    std::map<std::string, std::string> found;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename() != platform::FolderLock::FileName)
            found[entry.path().filename().string()] = entry.is_directory() ? "<folder>" : readBytes(entry.path());
    return found;
}

const std::string Sum = "2\r\n+\r\n3\r\n";

settings::ConfigIniValues batchSettings(const fs::path& folder) {
    settings::ConfigIniValues c;
    c.ArquivoUsar = 1;
    c.ArquivoCalcAnt = 1;
    c.ArquivoMemoriaRecente = 1;
    c.ArquivoCaminho = folder.string();
    return c;
}

BatchModeResult run(const settings::ConfigIniValues& config) {
    return Modo_Silencioso(config, localisation::mainWindowTable(localisation::Language::EN));
}

const std::string Separator = std::string(72, '=') + "\r\n";

TEST(BatchFiles, ReplaceGivesTheWholeNewContentAndLeavesNoTemporaryFile) {
    TemporaryFolder dir;
    BatchFolder folder;
    std::string error;
    ASSERT_TRUE(folder.open(dir.path().string(), error)) << error;
    ASSERT_TRUE(folder.replace("output.txt", "first\r\n", error)) << error;
    ASSERT_TRUE(folder.replace("output.txt", "second, longer\r\n", error)) << error;
    ASSERT_TRUE(folder.replace("last.txt", "", error)) << error;
    writeBytes(dir / ".Memory.txt.numelio-new", "left by a killed run");
    ASSERT_TRUE(folder.replace("Memory.txt", "1\r\n", error)) << error;
    EXPECT_EQ(entries(dir.path()), (std::map<std::string, std::string>{
                                       {"output.txt", "second, longer\r\n"}, {"last.txt", ""}, {"Memory.txt", "1\r\n"}}));
}

TEST(BatchFiles, ReadsWithinTheLimitAndRefusesBeyond) {
    TemporaryFolder dir;
    writeBytes(dir / "input.txt", std::string(3u << 20, '7'));
    BatchFolder folder;
    std::string error;
    ASSERT_TRUE(folder.open(dir.path().string(), error)) << error;
    ByteBuffer bytes;
    EXPECT_EQ(folder.read("input.txt", 4u << 20, bytes, error), BatchFolder::Read::Read) << error;
    EXPECT_EQ(bytes.size(), 3u << 20);
    EXPECT_EQ(folder.read("input.txt", 2u << 20, bytes, error), BatchFolder::Read::Failed);
    EXPECT_NE(error.find("input.txt is larger than 2 MiB"), std::string::npos) << error;
    EXPECT_EQ(folder.read("absent.txt", 1u << 20, bytes, error), BatchFolder::Read::Absent);
}

TEST(BatchFiles, FindsNamesWhateverTheirCase) {
    TemporaryFolder dir;
    writeBytes(dir / "INPUT.TXT", Sum);
    BatchFolder folder;
    std::string error;
    ASSERT_TRUE(folder.open(dir.path().string(), error)) << error;
    EXPECT_EQ(folder.resolve("input.txt"), "INPUT.TXT");
    EXPECT_EQ(folder.resolve("output.txt"), "output.txt");
}

// A folder in a batch file's place is refused by every call, with its name.
TEST(BatchFiles, FolderInAFilesPlaceIsRefused) {
    TemporaryFolder dir;
    fs::create_directory(dir / "output.txt");
    BatchFolder folder;
    std::string error;
    ASSERT_TRUE(folder.open(dir.path().string(), error)) << error;
    EXPECT_FALSE(folder.checkRegularOrAbsent("output.txt", error));
    EXPECT_NE(error.find("output.txt is a folder; batch files must be regular files"), std::string::npos) << error;
    ByteBuffer bytes;
    error.clear();
    EXPECT_EQ(folder.read("output.txt", 1u << 20, bytes, error), BatchFolder::Read::Failed);
    EXPECT_NE(error.find("is a folder"), std::string::npos) << error;
    error.clear();
    EXPECT_FALSE(folder.replace("output.txt", "x", error));
    EXPECT_NE(error.find("is a folder"), std::string::npos) << error;
    error.clear();
    EXPECT_FALSE(folder.empty("output.txt", error));
    EXPECT_NE(error.find("output.txt"), std::string::npos) << error;
    EXPECT_EQ(entries(dir.path()), (std::map<std::string, std::string>{{"output.txt", "<folder>"}}));
}

TEST(BatchFiles, MissingFolderIsNamed) {
    TemporaryFolder dir;
    BatchFolder folder;
    std::string error;
    const std::string absent = (dir / "absent").string();
    EXPECT_FALSE(folder.open(absent, error));
    EXPECT_NE(error.find("\"" + absent + "\" (line 7 of CONFIG.INI), cannot be used"), std::string::npos) << error;
}

// A read-only batch file takes its new content as on Linux (where the
// folder's permission decides) and stays read-only.
TEST(BatchFiles, ReadOnlyFileIsReplacedAndStaysReadOnly) {
    TemporaryFolder dir;
    writeBytes(dir / "output.txt", "old\r\n");
    fs::permissions(dir / "output.txt", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    BatchFolder folder;
    std::string error;
    ASSERT_TRUE(folder.open(dir.path().string(), error)) << error;
    ASSERT_TRUE(folder.replace("output.txt", "5,0\r\n", error)) << error;
    EXPECT_EQ(readBytes(dir / "output.txt"), "5,0\r\n");
    EXPECT_EQ(fs::status(dir / "output.txt").permissions() & fs::perms::owner_write, fs::perms::none);
    EXPECT_EQ(entries(dir.path()).size(), 1u);
}

// One whole run through the system's calls: the three files and the emptied
// input, byte for byte.
TEST(BatchMode, WritesEveryFileOfOneCalculation) {
    TemporaryFolder dir;
    writeBytes(dir / "input.txt", Sum);
    writeBytes(dir / "Memory.txt", "1\r\nNumber: 1\r\nold\r\n");
    const BatchModeResult result = run(batchSettings(dir.path()));
    EXPECT_TRUE(result.ran);
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(entries(dir.path()),
              (std::map<std::string, std::string>{
                  {"input.txt", ""},
                  {"output.txt", "5,0\r\n"},
                  {"last.txt", "2,0\r\n+\r\n3,0\r\n=\r\n5,0\r\n"},
                  {"Memory.txt", "2\r\nNumber: 2\r\n2,0\r\n+\r\n3,0\r\n=\r\n5,0\r\n" + Separator + "Number: 1\r\nold\r\n"}}));
}

#ifdef _WIN32
using batch_system::Kind;

struct ConversionCase {
    const char* name;
    std::string windows1252;
    std::wstring utf16;
};

TEST(WindowsNames, Windows1252ToUtf16AndBack) {
    const ConversionCase cases[] = {
        {"ASCII", "input.txt", L"input.txt"},
        {"Latin-1 letters", "D:\\c\xE1lculo \xE9", L"D:\\c\u00e1lculo \u00e9"},
        {"euro sign", "\x80", L"\u20ac"},
        {"Y diaeresis and quotes", "\x9F\x93\x94", L"\u0178\u201c\u201d"},
        {"empty", "", L""},
    };
    for (const ConversionCase& c : cases) {
        std::wstring wide;
        EXPECT_TRUE(batch_system::windows::toWide(c.windows1252, wide)) << c.name;
        EXPECT_EQ(wide, c.utf16) << c.name;
        std::string back;
        EXPECT_TRUE(batch_system::windows::fromWide(c.utf16, back)) << c.name;
        EXPECT_EQ(back, c.windows1252) << c.name;
    }
}

// A name that Windows-1252 cannot express is refused, never turned into a
// look-alike ("A" for U+0100, "?" for a CJK character).
TEST(WindowsNames, CharactersOutsideWindows1252AreNotSubstituted) {
    for (const std::wstring& name : {std::wstring(L"\u6570\u636e.txt"), std::wstring(L"\u0100"), std::wstring(L"a\u2200")}) {
        std::string text;
        EXPECT_FALSE(batch_system::windows::fromWide(name, text));
    }
}

struct KindCase {
    const char* name;
    DWORD fileType;
    DWORD attributes;
    Kind kind;
};

// Reparse points (symbolic links, junctions, any other) are refused before
// anything else is looked at; devices and pipes by the handle's type.
TEST(WindowsKinds, AttributesAndHandleTypesGiveTheKind) {
    const KindCase cases[] = {
        {"plain file", FILE_TYPE_DISK, FILE_ATTRIBUTE_ARCHIVE, Kind::Regular},
        {"normal file", FILE_TYPE_DISK, FILE_ATTRIBUTE_NORMAL, Kind::Regular},
        {"read-only hidden file", FILE_TYPE_DISK, FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN, Kind::Regular},
        {"symbolic link to a file", FILE_TYPE_DISK, FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_ARCHIVE, Kind::Link},
        {"junction", FILE_TYPE_DISK, FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY, Kind::Link},
        {"folder", FILE_TYPE_DISK, FILE_ATTRIBUTE_DIRECTORY, Kind::Folder},
        {"device attribute", FILE_TYPE_DISK, FILE_ATTRIBUTE_DEVICE, Kind::Device},
        {"console or NUL", FILE_TYPE_CHAR, FILE_ATTRIBUTE_NORMAL, Kind::Device},
        {"named pipe", FILE_TYPE_PIPE, FILE_ATTRIBUTE_NORMAL, Kind::Pipe},
        {"unknown", FILE_TYPE_UNKNOWN, FILE_ATTRIBUTE_NORMAL, Kind::Other},
    };
    for (const KindCase& c : cases) {
        EXPECT_EQ(batch_system::windows::kindOfOpened(c.fileType, c.attributes), c.kind) << c.name;
        if (c.fileType == FILE_TYPE_DISK) {
            EXPECT_EQ(batch_system::windows::kindOfAttributes(c.attributes), c.kind) << c.name;
        }
    }
}

// Another program holding a batch file open without sharing it: a clear
// error, no file changed (input.txt and Memory.txt are read, and output.txt
// is the first file written), input.txt keeps the calculation; once the file
// is closed, the retry completes the run with one history entry.
struct HeldCase {
    const char* name;
    const char* held;
};

TEST(WindowsBatch, FileHeldByAnotherProgram) {
    for (const HeldCase& c : {HeldCase{"input", "input.txt"}, HeldCase{"output", "output.txt"},
                              HeldCase{"history", "Memory.txt"}}) {
        SCOPED_TRACE(c.name);
        TemporaryFolder dir;
        writeBytes(dir / "input.txt", Sum);
        writeBytes(dir / "output.txt", "old\r\n");
        writeBytes(dir / "Memory.txt", "1\r\nNumber: 1\r\nold\r\n");
        const auto before = entries(dir.path());
        const HANDLE held = ::CreateFileW((dir / c.held).wstring().c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        const BatchModeResult failed = run(batchSettings(dir.path()));
        EXPECT_TRUE(failed.ran);
        EXPECT_NE(failed.error.find(c.held), std::string::npos) << failed.error;
        EXPECT_NE(failed.error.find("in use by another program"), std::string::npos) << failed.error;
        ::CloseHandle(held);
        EXPECT_EQ(entries(dir.path()), before);

        const BatchModeResult retry = run(batchSettings(dir.path()));
        ASSERT_TRUE(retry.ok()) << retry.error;
        EXPECT_EQ(readBytes(dir / "output.txt"), "5,0\r\n");
        EXPECT_EQ(readBytes(dir / "input.txt"), "");
        EXPECT_EQ(readBytes(dir / "Memory.txt"),
                  "2\r\nNumber: 2\r\n2,0\r\n+\r\n3,0\r\n=\r\n5,0\r\n" + Separator + "Number: 1\r\nold\r\n");
    }
}

// Names: the folder on line 7 is Windows-1252 (here "daté"); a file whose name
// Windows-1252 cannot express does not disturb the run.
TEST(WindowsBatch, FolderNamesAreWindows1252) {
    TemporaryFolder dir;
    const fs::path data = dir.path() / fs::path(L"dat\u00e9");
    fs::create_directory(data);
    writeBytes(data / "input.txt", Sum);
    writeBytes(data / fs::path(L"\u6570\u636e.txt"), "other");
    settings::ConfigIniValues config = batchSettings(data);
    std::string folder;
    ASSERT_TRUE(batch_system::windows::fromWide(data.wstring(), folder));
    config.ArquivoCaminho = folder;
    ASSERT_NE(folder.find("dat\xE9"), std::string::npos);
    const BatchModeResult result = run(config);
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(readBytes(data / "output.txt"), "5,0\r\n");
    EXPECT_EQ(readBytes(data / fs::path(L"\u6570\u636e.txt")), "other");
}

// A symbolic link in a batch file's place is refused, its target untouched,
// where the system lets this process make one (Windows in developer mode or
// as an administrator; Wine shows links only as the files they name).
TEST(WindowsBatch, SymbolicLinkIsRefused) {
    TemporaryFolder dir;
    writeBytes(dir / "target.txt", "7\r\n*\r\n6\r\n");
    writeBytes(dir / "input.txt", Sum);
    constexpr DWORD unprivileged = 0x2;  // SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE
    const bool made = ::CreateSymbolicLinkW((dir / "output.txt").wstring().c_str(),
                                            (dir / "target.txt").wstring().c_str(), unprivileged);
    const DWORD attributes = ::GetFileAttributesW((dir / "output.txt").wstring().c_str());
    if (!made || attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        GTEST_SKIP() << "this system makes no symbolic link for this process";
    const BatchModeResult result = run(batchSettings(dir.path()));
    EXPECT_NE(result.error.find("output.txt is a symbolic link or junction; batch files must be regular files"),
              std::string::npos)
        << result.error;
    EXPECT_EQ(readBytes(dir / "target.txt"), "7\r\n*\r\n6\r\n");
    EXPECT_EQ(readBytes(dir / "input.txt"), Sum);
}
#endif

}  // namespace
}  // namespace numelio::calculator
