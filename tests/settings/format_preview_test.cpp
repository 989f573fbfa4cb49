// The number-format preview: the example values in every format the window
// can choose, the rounding of the last kept digit (with its carry) and the
// zero padding up to the largest number of places.
#include <gtest/gtest.h>

#include <QString>

#include "settings/format_preview.hpp"

using numelio::settings::AgruparDigitos;
using numelio::settings::ExemploNegativo;
using numelio::settings::ExemploPositivo;
using numelio::settings::FormatNum;

namespace {

struct Formato {
    const char* nome;
    QString simboloA = QStringLiteral(".");
    QString simboloD = QStringLiteral(",");
    quint8 agrupamento = 1;
    int casasD = 50;
    int zero = 1;
    bool ocultarD = true;
    QString positivo;  // expected text of the positive example
};

Formato com(const char* nome, QString positivo) {
    Formato f;
    f.nome = nome;
    f.positivo = std::move(positivo);
    return f;
}

std::vector<Formato> formatos() {
    std::vector<Formato> r;
    r.push_back(com("window defaults, 50 places", "123.456.789,567345"));
    { auto f = com("style 0", "123456789,567345"); f.agrupamento = 0; r.push_back(f); }
    { auto f = com("style 2", "1.23.45.67.89,567345"); f.agrupamento = 2; r.push_back(f); }
    { auto f = com("style 3", "12.34.56.789,567345"); f.agrupamento = 3; r.push_back(f); }
    { auto f = com("1 place", "123.456.789,6"); f.casasD = 1; r.push_back(f); }
    { auto f = com("2 places: the 7 rounds the 6 up", "123.456.789,57"); f.casasD = 2; r.push_back(f); }
    { auto f = com("3 places", "123.456.789,567"); f.casasD = 3; r.push_back(f); }
    { auto f = com("4 places", "123.456.789,5673"); f.casasD = 4; r.push_back(f); }
    { auto f = com("5 places: a 5 does not round up", "123.456.789,56734"); f.casasD = 5; r.push_back(f); }
    { auto f = com("6 places", "123.456.789,567345"); f.casasD = 6; r.push_back(f); }
    { auto f = com("8 places, padded", "123.456.789,56734500"); f.casasD = 8; f.ocultarD = false; r.push_back(f); }
    {
        auto f = com("50 places, padded", "123.456.789,567345" + QString(44, u'0'));
        f.ocultarD = false;
        r.push_back(f);
    }
    {
        auto f = com("semicolon and space", "123 456 789;567345");
        f.simboloD = QStringLiteral(";");
        f.simboloA = QStringLiteral(" ");
        r.push_back(f);
    }
    {
        auto f = com("8 places, semicolon, space, padded", "123 456 789;56734500");
        f.simboloD = QStringLiteral(";");
        f.simboloA = QStringLiteral(" ");
        f.casasD = 8;
        f.ocultarD = false;
        r.push_back(f);
    }
    { auto f = com("hide decimals on with 50 places: no zeros", "123.456.789,567345"); r.push_back(f); }
    { auto f = com("empty grouping symbol", "123456789,567345"); f.simboloA.clear(); r.push_back(f); }
    { auto f = com("empty decimal symbol", "123.456.789567345"); f.simboloD.clear(); r.push_back(f); }
    { auto f = com("leading-zero item 0 changes nothing", "123.456.789,567345"); f.zero = 0; r.push_back(f); }
    { auto f = com("unselected style groups nothing", "123456789,567345"); f.agrupamento = 0xFF; r.push_back(f); }
    { auto f = com("style 4 groups nothing", "123456789,567345"); f.agrupamento = 4; r.push_back(f); }
    return r;
}

class PreviewTable : public testing::TestWithParam<Formato> {};

TEST_P(PreviewTable, PositiveAndNegativeExamples) {
    const Formato& f = GetParam();
    const QString positivo =
        FormatNum(f.simboloA, f.simboloD, ExemploPositivo, f.agrupamento, f.casasD, f.zero, f.ocultarD);
    const QString negativo =
        FormatNum(f.simboloA, f.simboloD, ExemploNegativo, f.agrupamento, f.casasD, f.zero, f.ocultarD);
    EXPECT_EQ(positivo.toStdString(), f.positivo.toStdString());
    EXPECT_EQ(negativo.toStdString(), ("-" + f.positivo).toStdString());
}

INSTANTIATE_TEST_SUITE_P(Examples, PreviewTable, testing::ValuesIn(formatos()),
                         [](const testing::TestParamInfo<Formato>& info) {
                             std::string n;
                             for (const char* c = info.param.nome; *c; ++c)
                                 n += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return n;
                         });

TEST(Preview, PaddingToTheLargestNumberOfPlacesIsExact) {
    const QString texto = FormatNum(".", ",", ExemploPositivo, 1, 65535, 1, false);
    const QString esperado = "123.456.789,567345" + QString(65535 - 6, u'0');
    EXPECT_EQ(texto.size(), esperado.size());
    EXPECT_TRUE(texto == esperado);
}

// The last kept digit goes up by one when the first cut digit is 6 to 9; a
// kept 9 carries into the digits on its left, the integer part included.
TEST(Preview, RoundingCarriesThroughNines) {
    struct Caso {
        double valor;
        int casas;
        const char* esperado;
    };
    const Caso casos[] = {
        {1.19, 1, "1,2"},           // plain step up
        {1.96, 1, "2,0"},           // kept 9 carries into the integer part
        {9.96, 1, "10,0"},          // ... which grows a digit
        {999.996, 2, "1.000,00"},   // carry through fraction and integer nines, regrouped
        {1.5996, 3, "1,600"},       // carry inside the fraction
        {1.55, 1, "1,5"},           // a 5 leaves the kept digit
        {-9.96, 1, "-10,0"},
        {0.96, 1, "1,0"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(FormatNum(".", ",", c.valor, 1, c.casas, 1, true).toStdString(), c.esperado)
            << c.valor << " at " << c.casas << " places";
}

TEST(Preview, LeadingZeroAndSignOfSmallValues) {
    EXPECT_EQ(FormatNum(".", ",", 0.73, 1, 50, 1, true).toStdString(), "0,73");
    EXPECT_EQ(FormatNum(".", ",", 0.73, 1, 50, 0, true).toStdString(), ",73");
    EXPECT_EQ(FormatNum(".", ",", -0.5, 1, 50, 0, true).toStdString(), "-,5");
    EXPECT_EQ(FormatNum(".", ",", -0.04, 1, 1, 1, true).toStdString(), "0,0");  // no sign on zero
}

TEST(Preview, GroupingStyles) {
    EXPECT_EQ(AgruparDigitos("123456789", ".", 1).toStdString(), "123.456.789");
    EXPECT_EQ(AgruparDigitos("123456789", ".", 2).toStdString(), "1.23.45.67.89");
    EXPECT_EQ(AgruparDigitos("123456789", ".", 3).toStdString(), "12.34.56.789");
    EXPECT_EQ(AgruparDigitos("1234", ".", 3).toStdString(), "1.234");
    EXPECT_EQ(AgruparDigitos("123", ".", 1).toStdString(), "123");
    EXPECT_EQ(AgruparDigitos("12", ".", 2).toStdString(), "12");
    EXPECT_EQ(AgruparDigitos("", ".", 1).toStdString(), "");
}

}  // namespace
