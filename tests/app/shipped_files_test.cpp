#include "app/shipped_files.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <thread>

#include "tests/app/temporary_folder.hpp"

namespace fs = std::filesystem;

namespace numelio::app {
namespace {

using Files = std::map<std::string, std::string>;  // relative path -> bytes

// Every regular file below `folder` but the record, with its bytes.
Files filesIn(const fs::path& folder) {
    Files files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().filename() != ShippedRecordName)
            files[fs::relative(entry.path(), folder).generic_string()] = readFile(entry.path());
    return files;
}

void lay(const fs::path& folder, const Files& files) {
    for (const auto& [name, bytes] : files) writeFile(folder / name, bytes);
}

// The shipped data of two versions and the user's own files.
const Files Version1{
    {"help/Topics.INI", "[Topics]\r\nStart\r\n"},
    {"help/StartEN.Html", "<p>Start 1</p>"},
    {"help/keypad.png", std::string("\x89PNG\0one", 8)},
    {"Publ/EN/Publ1.html", "<p>House ad 1, v1</p>"},
    {"Publ/EN/Publ3.html", "<p>House ad 3, v1</p>"},
    {"Publ/TMP/ErroOpenImagePubl.png", "placeholder v1"},
    {"licence.txt", "MIT"},
};
const Files Version2{
    {"help/Topics.INI", "[Topics]\r\nStart\r\nMore\r\n"},
    {"help/StartEN.Html", "<p>Start 2</p>"},
    {"help/MoreEN.Html", "<p>More</p>"},
    {"help/keypad.png", std::string("\x89PNG\0two", 8)},
    {"Publ/EN/Publ1.html", "<p>House ad 1, v2</p>"},
    {"Publ/EN/Publ3.html", "<p>House ad 3, v2</p>"},
    {"Publ/TMP/ErroOpenImagePubl.png", "placeholder v2"},
    {"licence.txt", "MIT"},
};
// Never shipped: the settings, the language, the history, an export, the
// batch files, a download buffer.
const Files UserFiles{
    {"CONFIG.INI", ",S.11\r\n50\r\n60\r\n200\r\n0SSNS\r\nSSS\r\n\r\n"},
    {"LC.INI", "PT\r\nBR\r\n"},
    {"MEMORY.TXT", "1\r\nNumber: 1\r\n2,0\r\n+\r\n3,0\r\n=\r\n5,0\r\n"},
    {"history.rtf", "{\\rtf1 exported}"},
    {"input.txt", ""},
    {"output.txt", "5,0\r\n"},
    {"Publ/TMP/Publ1.html", "downloaded"},
};

struct Fixture {
    TemporaryFolder temporary;
    fs::path v1 = temporary.path() / "share-v1";
    fs::path v2 = temporary.path() / "share-v2";
    fs::path work = temporary.path() / "work";
    Fixture() {
        lay(v1, Version1);
        lay(v2, Version2);
        fs::create_directories(work);
    }
};

Files merged(Files a, const Files& b) {
    for (const auto& [name, bytes] : b) a[name] = bytes;
    return a;
}

TEST(ShippedFiles, SeedCopiesEveryShippedFileAndKeepsUserFiles) {
    Fixture f;
    lay(f.work, UserFiles);
    ASSERT_EQ(refreshShippedFiles(f.work, f.v1, "1"), "");
    EXPECT_EQ(filesIn(f.work), merged(UserFiles, Version1));
    EXPECT_TRUE(fs::is_regular_file(f.work / ShippedRecordName));
}

TEST(ShippedFiles, RefreshOnNewVersionRestoresShippedFilesAndKeepsUserFilesByteForByte) {
    Fixture f;
    ASSERT_EQ(refreshShippedFiles(f.work, f.v1, "1"), "");
    lay(f.work, UserFiles);
    writeFile(f.work / "help/StartEN.Html", "<p>the user's edit</p>");  // a changed shipped page
    fs::remove(f.work / "help/keypad.png");                           // a removed shipped picture
    // The advertisement replacement list rewrote the third house ad.
    writeFile(f.work / "Publ/EN/Publ3.html", "<p>replaced by the server</p>");

    ASSERT_EQ(refreshShippedFiles(f.work, f.v2, "2"), "");
    Files expected = merged(UserFiles, Version2);
    expected["Publ/EN/Publ3.html"] = "<p>replaced by the server</p>";
    EXPECT_EQ(filesIn(f.work), expected);
}

TEST(ShippedFiles, SameVersionReadsOnlyTheRecord) {
    Fixture f;
    ASSERT_EQ(refreshShippedFiles(f.work, f.v1, "1"), "");
    writeFile(f.work / "help/StartEN.Html", "<p>the user's edit</p>");
    fs::remove(f.work / "licence.txt");
    // Same version, even from another tree: nothing is brought in.
    ASSERT_EQ(refreshShippedFiles(f.work, f.v2, "1"), "");
    EXPECT_EQ(readFile(f.work / "help/StartEN.Html"), "<p>the user's edit</p>");
    EXPECT_FALSE(fs::exists(f.work / "licence.txt"));
    EXPECT_FALSE(fs::exists(f.work / "help/MoreEN.Html"));
}

TEST(ShippedFiles, InterruptedSeedIsCompletedByTheNextStart) {
    Fixture f;
    // A first seed stopped part way: two files whole, no record, a
    // temporary file left by the copy that was cut.
    writeFile(f.work / "help/Topics.INI", Version1.at("help/Topics.INI"));
    writeFile(f.work / "Publ/EN/Publ1.html", Version1.at("Publ/EN/Publ1.html"));
    writeFile(f.work / "help/.StartEN.Html.numelio-seed-123", "<p>Sta");
    lay(f.work, {{"CONFIG.INI", UserFiles.at("CONFIG.INI")}});

    ASSERT_EQ(refreshShippedFiles(f.work, f.v1, "1"), "");
    Files expected = merged(Version1, {{"CONFIG.INI", UserFiles.at("CONFIG.INI")}});
    expected["help/.StartEN.Html.numelio-seed-123"] = "<p>Sta";
    EXPECT_EQ(filesIn(f.work), expected);
    EXPECT_TRUE(fs::is_regular_file(f.work / ShippedRecordName));
}

TEST(ShippedFiles, PublFilesOfAnUnrecordedFolderAreKept) {
    // A folder the program never filled (a copy brought from elsewhere):
    // its advertisement pages may be the replacement lists' work.
    Fixture f;
    writeFile(f.work / "Publ/EN/Publ3.html", "<p>replaced long ago</p>");
    writeFile(f.work / "help/StartEN.Html", "<p>old page</p>");
    ASSERT_EQ(refreshShippedFiles(f.work, f.v2, "2"), "");
    EXPECT_EQ(readFile(f.work / "Publ/EN/Publ3.html"), "<p>replaced long ago</p>");
    EXPECT_EQ(readFile(f.work / "help/StartEN.Html"), Version2.at("help/StartEN.Html"));
}

TEST(ShippedFiles, AFolderInPlaceOfAShippedFileIsLeftAlone) {
    Fixture f;
    fs::create_directories(f.work / "licence.txt" / "inside");
    ASSERT_EQ(refreshShippedFiles(f.work, f.v1, "1"), "");
    EXPECT_TRUE(fs::is_directory(f.work / "licence.txt" / "inside"));
    EXPECT_EQ(readFile(f.work / "help/StartEN.Html"), Version1.at("help/StartEN.Html"));
}

TEST(ShippedFiles, TwoSeedsAtOnceGiveOneCompleteFolder) {
    Fixture f;
    for (int round = 0; round < 20; ++round) {
        const fs::path work = f.temporary.path() / ("work" + std::to_string(round));
        std::string first, second;
        std::thread a([&] { first = refreshShippedFiles(work, f.v1, "1"); });
        std::thread b([&] { second = refreshShippedFiles(work, f.v1, "1"); });
        a.join();
        b.join();
        EXPECT_EQ(first, "");
        EXPECT_EQ(second, "");
        EXPECT_EQ(filesIn(work), Version1) << "round " << round;
    }
}

#ifndef _WIN32
TEST(ShippedFiles, AFolderThatCannotBeWrittenIsReported) {
    Fixture f;
    // A file where the help folder should be: the seed cannot create it.
    writeFile(f.work / "help", "a file");
    const std::string error = refreshShippedFiles(f.work, f.v1, "1");
    EXPECT_NE(error.find((f.work / "help").string()), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(f.work / ShippedRecordName)) << "the record is written only after every file";
}
#endif

}  // namespace
}  // namespace numelio::app
