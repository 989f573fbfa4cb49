// ArrayPais: the 117 rows in code order with the English names as shipped,
// the rows fixed in all three languages, and names that lead back to exactly
// one code in every language.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "localisation/country_table.hpp"
#include "localisation/lc_ini.hpp"

using namespace numelio::localisation;

namespace {

// Code and English name of every row, in table order, as the program ships
// them; "|" marks the end of the eight names that end in a space.
constexpr std::string_view englishRows =
    "AA Saudi Arabia; AG Algeria; AL Germany; AN Angola; AR Argentina; AS South Africa; AT Australia; "
    "AU Austria; BA Bahamas; BB Barbados |; BG Belgium; BH Bosnia-Herzegovina; BL Belarus; BM Bermuda; "
    "BO Bolivia; BR Brazil; BU Bulgaria; CA Canada; CB Cuba; CH China; CI Costa Rica; CL Chile; CM Cameroon; "
    "CO Colombia |; CP Singapore; CR Croatia; CS Korea, South; CV Cape Verde; CZ Kazakhstan; DN Denmark; "
    "EA United Arab Emirates; EG Egypt; EL Slovakia; EN Slovenia; EQ Ecuador |; ES Spain; EU United States; "
    "FI Finland; FJ Fiji; FL Philippines; FR France; GB Guinea-Bissau; GE Guinea; GI Guyana; GM Gambia; "
    "GN Ghana; GR Greece; GU Guatemala; HK Hong Kong; HL Netherlands; HN Hungary; HO Honduras |; "
    "ID Indonesia; IL Ireland; IM Mauritius; IN India; IR Iran; IS Israel; IT Italy; JD Jordan; "
    "JM Jamaica |; JP Japan; KW Kuwait; LB Lebanon; LI Lithuania; LS Lesotho; LT Latvia; MA Malta; "
    "MC Morocco; ML Malawi; MO Mozambique; MS Malaysia; MU Macao; MX Mexico |; NG Norway; NI Nigeria; "
    "NM Namibia; NQ Nicaragua; NZ New Zealand; OU ZZ (Other Countries); PA Paraguay; PE Peru; "
    "PG Papau New Guinea; PN Panama; PO Poland; PR Puerto Rico; PS Pakistan; PT Portugal; QU Kenya; "
    "RC Czech Republic; RD Dominican Republic; RM Romania; RN United Kingdom; RS Russia; RU Rwanda; "
    "SA El Salvador; SC Sweden; SD Sudan; SI Syria; SL Sri Lanka; SN Senegal; ST Sao Tome & Principe; "
    "SU Switzerland; SV Serbia; TA Thailand; TQ Turkey; TT Trinidad & Tobago; TU Tunisia; TW Taiwan; "
    "UC Ukraine; UG Uganda; UR Uruguay |; UZ Uzbekistan; VE Venezuela |; VT Vietnam; ZA Zambia; ZB Zimbabwe";

// Splits englishRows at each "; " into code and name pairs. A plain comma can't serve as the
// separator, because "Korea, South" contains one. The pairs own copies of their text, and the "|"
// marker is dropped while the space before it stays in the name.
std::vector<std::pair<std::string, std::string>> parseRows() {
    std::vector<std::pair<std::string, std::string>> rows;
    std::string_view rest = englishRows;
    while (!rest.empty()) {
        // After the last separator find returns npos, so the smaller value is the rest's size and
        // "ZB Zimbabwe" is taken whole.
        const std::size_t end = std::min(rest.find("; "), rest.size());
        std::string_view row = rest.substr(0, end);
        // A row is two code letters, one blank, then the name, so the name starts at index 3: "AG
        // Algeria" gives "Algeria".
        std::string name(row.substr(3));
        if (!name.empty() && name.back() == '|') name.pop_back();  // "Barbados |" -> "Barbados "
        rows.emplace_back(std::string(row.substr(0, 2)), name);
        // On the last row end + 2 would go past the text, which remove_prefix doesn't allow.
        // Clamped to the size, it leaves rest empty and the loop ends.
        rest.remove_prefix(std::min(end + 2, rest.size()));
    }
    return rows;
}

TEST(CountryTable, CodesInOrderWithTheirEnglishNames) {
    const auto rows = parseRows();
    // Both sizes are asserted before the loop, since it uses one index for the parsed rows and the
    // table.
    ASSERT_EQ(rows.size(), 117u);
    ASSERT_EQ(ArrayPais.size(), 117u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(ArrayPais[i].code, rows[i].first) << "row " << i + 1;
        EXPECT_EQ(ArrayPais[i].english, rows[i].second) << "row " << i + 1;
        // CountryCodes has to keep the same order as ArrayPais: the same index must give the same
        // code in both.
        EXPECT_EQ(CountryCodes[i], rows[i].first) << "row " << i + 1;
    }
    // The trailing space and the spelling "Papau" are part of the expected names. Tidying either
    // in the table breaks this test and exact lookup by the shipped name.
    EXPECT_EQ(countryByCode("MX")->english, "Mexico ");
    EXPECT_EQ(countryByCode("PG")->english, "Papau New Guinea");
}

TEST(CountryTable, RowsGivenInAllThreeLanguages) {
    struct Row {
        std::string_view code, pt, es, en;
    };
    // Names are compared byte for byte, so accents and blanks count: the Portuguese OU row has no
    // blank after "ZZ", the other two have one.
    const Row rows[] = {
        {"OU", "ZZ(Outros Países)", "ZZ (Otros Países)", "ZZ (Other Countries)"},
        {"BR", "Brasil", "Brasil", "Brazil"},
        {"PT", "Portugal", "Portugal", "Portugal"},
        {"ES", "Espanha", "España", "Spain"},
        {"EN", "Eslovénia", "Eslovenia", "Slovenia"},
        {"EU", "Estados Unidos", "Estados Unidos", "United States"},
        {"CS", "Coreia do Sul", "Corea del Sur", "Korea, South"},
        {"AS", "África do Sul", "Sur África", "South Africa"},
        {"ST", "São Tomé e Príncipe", "Santo Tomé y Príncipe", "Sao Tome & Principe"},
        {"HL", "Holanda", "Países Bajos", "Netherlands"},
        {"TT", "Trinidad & Tobago", "Trinidad y Tobago", "Trinidad & Tobago"},
    };
    for (const Row& row : rows) {
        const Country* country = countryByCode(row.code);
        // Stops the test on an unknown code, before the lines below dereference the pointer.
        ASSERT_NE(country, nullptr) << row.code;
        EXPECT_EQ(country->portuguese, row.pt);
        EXPECT_EQ(country->spanish, row.es);
        EXPECT_EQ(country->english, row.en);
        // Checks that name() picks the right column; the field checks above would still pass if it
        // mixed up two languages.
        EXPECT_EQ(country->name(Language::PT), row.pt);
        EXPECT_EQ(country->name(Language::ES), row.es);
        EXPECT_EQ(country->name(Language::EN), row.en);
    }
}

// Every code once; in each column every name once, not empty, without stray
// blanks (the English column's eight trailing spaces apart) and leading back
// to its own code.
TEST(CountryTable, CodesAndNamesUnique) {
    std::set<std::string_view> codes;
    for (const Country& p : ArrayPais) {
        // insert reports false in second when the code is already in the set, so a duplicate is
        // named here.
        EXPECT_TRUE(codes.insert(p.code).second) << p.code;
        EXPECT_TRUE(isCountryCode(p.code));
    }
    EXPECT_EQ(codes.size(), 117u);

    for (Language language : {Language::EN, Language::ES, Language::PT}) {
        // A fresh set for each language, because a name may recur across columns: "Brasil" is both
        // Portuguese and Spanish.
        std::set<std::string_view> names;
        int trailingSpaces = 0;
        for (const Country& p : ArrayPais) {
            const std::string_view name = p.name(language);
            // Must be an ASSERT: front() and back() below are undefined on an empty name.
            ASSERT_FALSE(name.empty()) << p.code;
            EXPECT_TRUE(names.insert(name).second) << "twice: " << name;
            EXPECT_NE(name.front(), ' ') << p.code;
            EXPECT_EQ(name.find("  "), std::string_view::npos) << p.code;
            if (name.back() == ' ') ++trailingSpaces;
            // The name goes in untrimmed, so "Mexico " must lead back to MX with its space.
            EXPECT_EQ(countryCodeByName(language, name), p.code);
        }
        EXPECT_EQ(trailingSpaces, language == Language::EN ? 8 : 0);
    }
}

// Names are matched exactly: no trimming, no case folding, one column only.
TEST(CountryTable, LookUpByNameIsExact) {
    EXPECT_EQ(countryCodeByName(Language::EN, "Mexico "), "MX");
    EXPECT_EQ(countryCodeByName(Language::EN, "Mexico"), std::nullopt);
    EXPECT_EQ(countryCodeByName(Language::EN, "brazil"), std::nullopt);
    // "Spain" is in the English column only, so a Spanish lookup must not find it.
    EXPECT_EQ(countryCodeByName(Language::ES, "Spain"), std::nullopt);
    EXPECT_EQ(countryCodeByName(Language::ES, "ZZ (Otros Países)"), "OU");
    EXPECT_EQ(countryCodeByName(Language::PT, "ZZ (Otros Países)"), std::nullopt);
    EXPECT_EQ(countryCodeByName(Language::PT, "ZZ(Outros Países)"), "OU");
    EXPECT_EQ(countryCodeByName(Language::EN, ""), std::nullopt);
    // An unknown code gives a null pointer, whereas an unknown name gives nullopt.
    EXPECT_EQ(countryByCode("XX"), nullptr);
    EXPECT_EQ(countryByCode("br"), nullptr);
}

}  // namespace
