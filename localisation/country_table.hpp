// ArrayPais, the country table: the 117 countries of residence the language
// window offers, each with its code (as stored in line 2 of LC.INI) and its
// name in the three interface languages. Rows are in code order, the order of
// CountryCodes (lc_ini.hpp); within each language column every name is unique,
// so a name typed into the window leads back to exactly one code. Plain UTF-8
// data, usable without Qt.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "localisation/language.hpp"

namespace numelio::localisation {

struct Country {
    std::string_view code;
    std::string_view portuguese;
    std::string_view spanish;
    std::string_view english;

    // The name in `language`'s column.
    std::string_view name(Language language) const;
};

extern const std::array<Country, 117> ArrayPais;

// The row whose code is `code`, or nullptr.
const Country* countryByCode(std::string_view code);

// The code of the row whose name in `language`'s column is exactly `name`
// (no trimming, no case folding: "Mexico " with its trailing space is a name,
// "Mexico" is not); nullopt when no row has it.
std::optional<std::string_view> countryCodeByName(Language language, std::string_view name);

}  // namespace numelio::localisation
