// LC.INI as every reader sees it: the lines split from the bytes, the main
// window's rule (language and country both valid, or English with the
// language window pending), the secondary windows' simple rule, and the
// advertisement suffix. Bad files never fail: they read as English.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "localisation/lc_ini.hpp"

using namespace numelio::localisation;

namespace {

struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
    Language language;        // the main window's language
    bool pending;             // the language window opens after the splash
    Language simpleLanguage;  // splash, about, help and settings windows
    std::string codigoPubl;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

std::string cut(const char* text, std::size_t size) { return std::string(text, size); }

const std::vector<Case> cases = {
    // The file as the program writes it, and the line ends it also accepts.
    {"written by the program", "PT\r\nBR\r\n", {"PT", "BR"}, Language::PT, false, Language::PT, "-br"},
    {"other countries", "ES\r\nOU\r\n", {"ES", "OU"}, Language::ES, false, Language::ES, "-ou-es"},
    {"LF line ends", "ES\nBR\n", {"ES", "BR"}, Language::ES, false, Language::ES, "-br"},
    {"CR line ends", "EN\rMX\r", {"EN", "MX"}, Language::EN, false, Language::EN, "-mx"},
    {"no line end at the end", "PT\r\nEN", {"PT", "EN"}, Language::PT, false, Language::PT, "-en"},
    {"mixed line ends", "ES\rBR\nXX\r\n", {"ES", "BR", "XX"}, Language::ES, false, Language::ES, "-br"},
    {"further lines ignored", "PT\r\nBR\r\nXX\r\nEN\r\n", {"PT", "BR", "XX", "EN"}, Language::PT, false,
     Language::PT, "-br"},
    {"UTF-8 byte order mark skipped", "\xEF\xBB\xBFPT\r\nBR\r\n", {"PT", "BR"}, Language::PT, false, Language::PT,
     "-br"},
    {"name=value lines read as their values", "LANG=ES\r\nCOUNTRY=BR\r\n", {"LANG=ES", "COUNTRY=BR"},
     Language::ES, false, Language::ES, "-ou-en"},
    {"value after the first =", "X=Y=PT\r\n=BR\r\n", {"X=Y=PT", "=BR"}, Language::EN, true, Language::EN,
     "-ou-en"},

    // Nothing usable: English, language window pending.
    {"empty file", "", {}, Language::EN, true, Language::EN, "-ou-en"},
    {"only a line end", "\r\n", {""}, Language::EN, true, Language::EN, "-ou-en"},
    {"one line", "PT\r\n", {"PT"}, Language::EN, true, Language::PT, "-ou-en"},
    {"one line, no line end", "ES", {"ES"}, Language::EN, true, Language::ES, "-ou-en"},
    {"language not a code", "XX\r\nBR\r\n", {"XX", "BR"}, Language::EN, true, Language::EN, "-br"},
    {"country not a code", "ES\r\nXX\r\n", {"ES", "XX"}, Language::EN, true, Language::ES, "-xx"},
    {"lower case", "pt\r\nbr\r\n", {"pt", "br"}, Language::EN, true, Language::EN, "-br"},
    {"lower-case country", "PT\r\nbr\r\n", {"PT", "br"}, Language::EN, true, Language::PT, "-br"},
    {"trailing blank on the language", "EN \r\nBR\r\n", {"EN ", "BR"}, Language::EN, true, Language::EN, "-br"},
    {"trailing blank on the country", "ES\r\nBR \r\n", {"ES", "BR "}, Language::EN, true, Language::ES, "-ou-en"},
    {"leading blank", " PT\r\nBR\r\n", {" PT", "BR"}, Language::EN, true, Language::EN, "-br"},
    {"tab after the code", "PT\t\r\nBR\r\n", {"PT\t", "BR"}, Language::EN, true, Language::EN, "-br"},
    {"blank first line", "\r\nPT\r\nBR\r\n", {"", "PT", "BR"}, Language::EN, true, Language::EN, "-pt"},
    {"CR CR LF makes an empty line", "PT\r\r\nBR\r\n", {"PT", "", "BR"}, Language::EN, true, Language::PT, "-"},
    {"bytes outside ASCII", "P\xC9\r\nBR\xA0\r\n", {"P\xC9", "BR\xA0"}, Language::EN, true, Language::EN,
     "-ou-en"},
    {"UTF-8 text", "Portugu\xC3\xAAs\r\nBrasil\r\n", {"Portugu\xC3\xAAs", "Brasil"}, Language::EN, true,
     Language::EN, "-brasil"},
    {"NUL byte inside a code", cut("PT\0\r\nBR\r\n", 9), {cut("PT\0", 3), "BR"}, Language::EN, true, Language::EN,
     "-br"},
    {"byte order mark not at the start", "PT\r\n\xEF\xBB\xBF" "BR\r\n", {"PT", "\xEF\xBB\xBF" "BR"}, Language::EN,
     true, Language::PT, "-ou-en"},

    // The advertisement suffix takes whole lines into a web address: only
    // short runs of ASCII letters and digits may reach it.
    {"address characters in the country", "ES\r\n../x?y\r\n", {"ES", "../x?y"}, Language::EN, true, Language::ES,
     "-ou-en"},
    {"address characters in the language", "a/b\r\nOU\r\n", {"a/b", "OU"}, Language::EN, true, Language::EN,
     "-ou-en"},
    {"lower-case language with OU", "pt\r\nOU\r\n", {"pt", "OU"}, Language::EN, true, Language::EN, "-ou-pt"},
    {"long country line", "EN\r\n" + std::string(17, 'A') + "\r\n", {"EN", std::string(17, 'A')}, Language::EN,
     true, Language::EN, "-ou-en"},
};

class LcIniRules : public testing::TestWithParam<Case> {};

TEST_P(LcIniRules, ReadAsTheRulesSay) {
    const Case& c = GetParam();
    const LcIni file = parseLcIni(c.bytes);
    EXPECT_EQ(file.lines, c.lines);
    const LanguageChoice choice = validateLcIni(file);
    EXPECT_EQ(choice.language, c.language);
    EXPECT_EQ(choice.idiomaPendente, c.pending);
    EXPECT_EQ(simpleRuleLanguage(file), c.simpleLanguage);
    EXPECT_EQ(codigoPubl(file), c.codigoPubl);
}

INSTANTIATE_TEST_SUITE_P(Bytes, LcIniRules, testing::ValuesIn(cases), [](const auto& info) {
    std::string name;
    for (const char* p = info.param.name; *p; ++p)
        name += (std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_');
    return name;
});

// The file on disk: the same rules through readLcIni, whatever is at the path.
class LcIniFile : public testing::Test {
protected:
    void SetUp() override {
        // ctest runs each case as its own process, in parallel: every case
        // needs a folder no other process can pick.
        std::random_device random;
        do {
            const std::uint64_t suffix = (std::uint64_t{random()} << 32) | random();
            folder_ = std::filesystem::temp_directory_path() / ("numelio_lc_ini_" + std::to_string(suffix));
        } while (!std::filesystem::create_directory(folder_));
        path_ = (folder_ / "LC.INI").string();
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }
    void write(const std::string& bytes) {
        std::ofstream(path_, std::ios::binary) << bytes;
    }
    std::string contents() const {
        std::ifstream in(path_, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::filesystem::path folder_;
    std::string path_;
};

TEST_F(LcIniFile, MissingFileReadsAsEmpty) {
    const LcIni file = readLcIni(path_);
    EXPECT_TRUE(file.lines.empty());
    EXPECT_TRUE(validateLcIni(file).idiomaPendente);
    EXPECT_EQ(codigoPubl(file), "-ou-en");
    EXPECT_FALSE(std::filesystem::exists(path_));
}

TEST_F(LcIniFile, FolderNamedLcIniReadsAsEmpty) {
    std::filesystem::create_directory(path_);
    const LcIni file = readLcIni(path_);
    EXPECT_TRUE(file.lines.empty());
    EXPECT_EQ(validateLcIni(file).language, Language::EN);
    EXPECT_TRUE(std::filesystem::is_directory(path_));
}

// A working folder with letters outside ASCII in its name.
TEST_F(LcIniFile, FolderNameInUtf8) {
    const std::u8string folder = u8"Usu\u00e1rios \u00c7";
    std::filesystem::create_directory(folder_ / folder);
    std::ofstream(folder_ / folder / "LC.INI", std::ios::binary) << "PT\r\nBR\r\n";
    const std::u8string full = (folder_ / folder / "LC.INI").u8string();
    const LcIni file = readLcIni(std::string(full.begin(), full.end()));
    EXPECT_EQ(file.lines, (std::vector<std::string>{"PT", "BR"}));
}

TEST_F(LcIniFile, ValidFileReadAndLeftAlone) {
    write("ES\r\nBR\r\n");
    const LanguageChoice choice = validateLcIni(readLcIni(path_));
    EXPECT_EQ(choice.language, Language::ES);
    EXPECT_FALSE(choice.idiomaPendente);
    EXPECT_EQ(contents(), "ES\r\nBR\r\n");
}

// A megabyte on one line: read quickly, never a crash, and a cut line never
// reads as a shorter value.
TEST_F(LcIniFile, MegabyteLines) {
    const std::string big(1 << 20, 'P');
    struct Row {
        std::string bytes;
        std::vector<std::string> lines;
        bool pending;
    };
    const std::vector<Row> rows = {
        {big, {}, true},
        {"PT\r\n" + big, {"PT"}, true},
        {"PT\r\nBR\r\n" + big + "\r\n", {"PT", "BR"}, false},
        {"PT\r\nBR" + big, {"PT"}, true},
    };
    for (const Row& row : rows) {
        write(row.bytes);
        const LcIni file = readLcIni(path_);
        EXPECT_EQ(file.lines, row.lines) << row.bytes.substr(0, 8);
        EXPECT_EQ(validateLcIni(file).idiomaPendente, row.pending) << row.bytes.substr(0, 8);
        EXPECT_EQ(contents().size(), row.bytes.size());
    }
}

TEST(LcIniWriter, TwoLinesWithCrLf) {
    EXPECT_EQ(composeLcIni(Language::PT, "BR"), "PT\r\nBR\r\n");
    EXPECT_EQ(composeLcIni(Language::ES, "OU"), "ES\r\nOU\r\n");
    EXPECT_EQ(composeLcIni(Language::EN, "MX").size(), 8u);
    // What the program writes, it reads back as the same choice.
    for (Language language : {Language::EN, Language::ES, Language::PT})
        for (std::string_view code : CountryCodes) {
            const LcIni file = parseLcIni(composeLcIni(language, code));
            const LanguageChoice choice = validateLcIni(file);
            EXPECT_EQ(choice.language, language);
            EXPECT_FALSE(choice.idiomaPendente) << code;
            EXPECT_EQ(file.lines[1], code);
        }
}

TEST(LcIniValues, LineValue) {
    EXPECT_EQ(lineValue("PT"), "PT");
    EXPECT_EQ(lineValue("LANG=PT"), "PT");
    EXPECT_EQ(lineValue("="), "");
    EXPECT_EQ(lineValue("a=b=c"), "b=c");
    EXPECT_EQ(lineValue(""), "");
}

}  // namespace
