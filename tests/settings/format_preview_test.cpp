// The number-format preview: the example values in every format the window
// can choose, the rounding of the last kept digit (with its carry) and the
// zero padding up to the largest number of places.
#include "settings/format_preview.hpp"

#include <gtest/gtest.h>

#include <QString>

using numelio::settings::ExemploNegativo;
using numelio::settings::ExemploPositivo;
using numelio::settings::FormatNum;
using numelio::settings::groupDigits;

namespace {

// One table row: the arguments passed to FormatNum and the text it must return for the positive
// example. The initial values make a complete call, so a row sets the fields it is about and
// inherits the rest.
struct Format {
    const char* name;
    QString simboloA = QStringLiteral(".");
    QString simboloD = QStringLiteral(",");
    quint8 agrupamento = 1;
    int casasD = 50;
    int zero = 1;
    bool ocultarD = true;
    QString positive;  // expected text of the positive example
};

// The remaining fields keep their initial values. The name is held as a bare pointer and read
// later when the tests are named, so pass a string literal.
Format formatWith(const char* name, QString positive) {
    Format f;
    f.name = name;
    f.positive = std::move(positive);
    return f;
}

std::vector<Format> formats() {
    std::vector<Format> r;
    r.push_back(formatWith("window defaults, 50 places", "123.456.789,567345"));
    {
        auto f = formatWith("style 0", "123456789,567345");
        f.agrupamento = 0;
        r.push_back(f);
    }
    {
        // Pairs are counted from the right, so nine digits leave a single 1 in front.
        auto f = formatWith("style 2", "1.23.45.67.89,567345");
        f.agrupamento = 2;
        r.push_back(f);
    }
    {
        // The last three digits stay together and the rest are paired from the right: 789, then
        // 56, 34 and 12.
        auto f = formatWith("style 3", "12.34.56.789,567345");
        f.agrupamento = 3;
        r.push_back(f);
    }
    {
        auto f = formatWith("1 place", "123.456.789,6");
        f.casasD = 1;
        r.push_back(f);
    }
    {
        auto f = formatWith("2 places: the 7 rounds the 6 up", "123.456.789,57");
        f.casasD = 2;
        r.push_back(f);
    }
    {
        auto f = formatWith("3 places", "123.456.789,567");
        f.casasD = 3;
        r.push_back(f);
    }
    {
        auto f = formatWith("4 places", "123.456.789,5673");
        f.casasD = 4;
        r.push_back(f);
    }
    {
        // The cut falls between 56734 and 5. A cut digit of 5 leaves the 4 alone, where half-up
        // rounding would give 56735.
        auto f = formatWith("5 places: a 5 does not round up", "123.456.789,56734");
        f.casasD = 5;
        r.push_back(f);
    }
    {
        auto f = formatWith("6 places", "123.456.789,567345");
        f.casasD = 6;
        r.push_back(f);
    }
    {
        auto f = formatWith("8 places, padded", "123.456.789,56734500");
        f.casasD = 8;
        f.ocultarD = false;
        r.push_back(f);
    }
    {
        // The value has six decimals of its own, so 50 places need 50 - 6 = 44 zeros.
        auto f = formatWith("50 places, padded", "123.456.789,567345" + QString(44, u'0'));
        f.ocultarD = false;
        r.push_back(f);
    }
    {
        auto f = formatWith("semicolon and space", "123 456 789;567345");
        f.simboloD = QStringLiteral(";");
        f.simboloA = QStringLiteral(" ");
        r.push_back(f);
    }
    {
        auto f = formatWith("8 places, semicolon, space, padded", "123 456 789;56734500");
        f.simboloD = QStringLiteral(";");
        f.simboloA = QStringLiteral(" ");
        f.casasD = 8;
        f.ocultarD = false;
        r.push_back(f);
    }
    {
        // No field is changed, since ocultarD is on and casasD is 50 already; the row is the
        // counterpart of the padded one with its 44 zeros.
        auto f = formatWith("hide decimals on with 50 places: no zeros", "123.456.789,567345");
        r.push_back(f);
    }
    {
        auto f = formatWith("empty grouping symbol", "123456789,567345");
        f.simboloA.clear();
        r.push_back(f);
    }
    {
        auto f = formatWith("empty decimal symbol", "123.456.789567345");
        f.simboloD.clear();
        r.push_back(f);
    }
    {
        // The integer part is 123456789, so there is no lone zero for item 0 to drop; the 0.73
        // cases further down show the difference.
        auto f = formatWith("leading-zero item 0 changes nothing", "123.456.789,567345");
        f.zero = 0;
        r.push_back(f);
    }
    {
        // 0xFF is what -1, Qt's index for a combo box with nothing selected, becomes in a quint8.
        auto f = formatWith("unselected style groups nothing", "123456789,567345");
        f.agrupamento = 0xFF;
        r.push_back(f);
    }
    {
        auto f = formatWith("style 4 groups nothing", "123456789,567345");
        f.agrupamento = 4;
        r.push_back(f);
    }
    return r;
}

class PreviewTable : public testing::TestWithParam<Format> {};

// The negative text must be the positive one with a minus in front, so the sign may not count as a
// digit when groups are formed, and rounding goes by magnitude: 2 places end in ,57 for both.
TEST_P(PreviewTable, PositiveAndNegativeExamples) {
    const Format& f = GetParam();
    const QString positive =
        FormatNum(f.simboloA, f.simboloD, ExemploPositivo, f.agrupamento, f.casasD, f.zero, f.ocultarD);
    const QString negative =
        FormatNum(f.simboloA, f.simboloD, ExemploNegativo, f.agrupamento, f.casasD, f.zero, f.ocultarD);
    EXPECT_EQ(positive.toStdString(), f.positive.toStdString());
    EXPECT_EQ(negative.toStdString(), ("-" + f.positive).toStdString());
}

INSTANTIATE_TEST_SUITE_P(Examples, PreviewTable, testing::ValuesIn(formats()),
                         [](const testing::TestParamInfo<Format>& info) {
                             // GoogleTest wants unique names made of letters, digits and
                             // underscores, so other characters become '_'. Two rows whose names
                             // differ in punctuation alone would clash.
                             std::string n;
                             for (const char* c = info.param.name; *c; ++c)
                                 n += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return n;
                         });

// 123.456.789 takes 11 characters and the comma one more, so the whole text is 11 + 1 + 65535 =
// 65547 characters long.
TEST(Preview, PaddingToTheLargestNumberOfPlacesIsExact) {
    const QString text = FormatNum(".", ",", ExemploPositivo, 1, 65535, 1, false);
    const QString expectedValue = "123.456.789,567345" + QString(65535 - 6, u'0');
    EXPECT_EQ(text.size(), expectedValue.size());
    // A plain truth test keeps a failure from printing both of the 65547-character texts.
    EXPECT_TRUE(text == expectedValue);
}

// The last kept digit goes up by one when the first cut digit is 6 to 9; a
// kept 9 carries into the digits on its left, the integer part included.
TEST(Preview, RoundingCarriesThroughNines) {
    struct Case {
        double value;
        int places;
        const char* expectedValue;
    };
    const Case rows[] = {
        {1.19, 1, "1,2"},          // plain step up
        {1.96, 1, "2,0"},          // kept 9 carries into the integer part
        {9.96, 1, "10,0"},         // ... which grows a digit
        {999.996, 2, "1.000,00"},  // carry through fraction and integer nines, regrouped
        {1.5996, 3, "1,600"},      // carry inside the fraction
        {1.55, 1, "1,5"},          // a 5 leaves the kept digit
        {-9.96, 1, "-10,0"},      {0.96, 1, "1,0"},
    };
    // ocultarD is true here and 1.96 still gives 2,0: hiding drops the padding, not the zeros that
    // rounding leaves within the kept places.
    for (const Case& c : rows)
        EXPECT_EQ(FormatNum(".", ",", c.value, 1, c.places, 1, true).toStdString(), c.expectedValue)
            << c.value << " at " << c.places << " places";
}

// Item 1 writes the zero before the decimal symbol and item 0 drops it, with the minus left in
// front. The last line rounds -0.04 at one place to zero, and the sign goes with it.
TEST(Preview, LeadingZeroAndSignOfSmallValues) {
    EXPECT_EQ(FormatNum(".", ",", 0.73, 1, 50, 1, true).toStdString(), "0,73");
    EXPECT_EQ(FormatNum(".", ",", 0.73, 1, 50, 0, true).toStdString(), ",73");
    EXPECT_EQ(FormatNum(".", ",", -0.5, 1, 50, 0, true).toStdString(), "-,5");
    EXPECT_EQ(FormatNum(".", ",", -0.04, 1, 1, 1, true).toStdString(), "0,0");  // no sign on zero
}

// These direct calls cover lengths the preview examples do not have: a text no longer than its
// first group gets no separator, and 1234 in style 3 leaves the 1 standing alone.
TEST(Preview, GroupingStyles) {
    EXPECT_EQ(groupDigits("123456789", ".", 1).toStdString(), "123.456.789");
    EXPECT_EQ(groupDigits("123456789", ".", 2).toStdString(), "1.23.45.67.89");
    EXPECT_EQ(groupDigits("123456789", ".", 3).toStdString(), "12.34.56.789");
    EXPECT_EQ(groupDigits("1234", ".", 3).toStdString(), "1.234");
    EXPECT_EQ(groupDigits("123", ".", 1).toStdString(), "123");
    EXPECT_EQ(groupDigits("12", ".", 2).toStdString(), "12");
    EXPECT_EQ(groupDigits("", ".", 1).toStdString(), "");
}

}  // namespace
