/*
 * Maps two-letter country codes to names in three languages and back, from one constant table. The
 * public array is a copy of that table, and the separate list of codes is derived from it at
 * compile time, so a country is added or changed in one place. Both lookups scan the public array
 * from the front and compare text exactly; the search by name goes through the same language
 * choice that supplies names for display, so a displayed name leads back to its code.
 */
#include "localisation/country_table.hpp"

#include <algorithm>

#include "localisation/lc_ini.hpp"

namespace numelio::localisation {

// Returns a view of the stored text, trailing space included, so the result can be handed
// unchanged to countryCodeByName with the same language.
std::string_view Country::name(Language language) const {
    // The arguments run English, Spanish, Portuguese, the reverse of the name columns in the table
    // rows; swapping two would still compile and show names in the wrong language.
    return inLanguage(language, english, spanish, portuguese);
}

// Code, Portuguese, Spanish, English. Eight English names end with a space
// ("Barbados ", "Mexico " ...); the space belongs to the name.
namespace {

// Rows are sorted by code and no code appears twice. The codes are the program's own and do not
// follow ISO 3166: "AT" is Australia and "AU" is Austria, so they must not be exchanged with ISO
// codes. The size is written out: a row too many fails to compile, but a row too few leaves an
// empty entry at the end, so change the number here and in the other arrays together with the
// rows.
constexpr std::array<Country, 117> table{{
    {"AA", "Arábia Saudita", "Arabia Saudita", "Saudi Arabia"},
    {"AG", "Argélia", "Argelia", "Algeria"},
    {"AL", "Alemanha", "Alemania", "Germany"},
    {"AN", "Angola", "Angola", "Angola"},
    {"AR", "Argentina", "Argentina", "Argentina"},
    {"AS", "África do Sul", "Sur África", "South Africa"},
    {"AT", "Austrália", "Australia", "Australia"},
    {"AU", "Áustria", "Austria", "Austria"},
    {"BA", "Bahamas", "Bahamas", "Bahamas"},
    {"BB", "Barbados", "Barbados", "Barbados "},
    {"BG", "Bélgica", "Bélgica", "Belgium"},
    {"BH", "Bósnia e Herzegovina", "Bosnia y Herzegovina", "Bosnia-Herzegovina"},
    {"BL", "Bielorrússia", "Bielorrusia", "Belarus"},
    {"BM", "Bermudas", "Bermudas", "Bermuda"},
    {"BO", "Bolívia", "Bolivia", "Bolivia"},
    {"BR", "Brasil", "Brasil", "Brazil"},
    {"BU", "Bulgária", "Bulgaria", "Bulgaria"},
    {"CA", "Canadá", "Canadá", "Canada"},
    {"CB", "Cuba", "Cuba", "Cuba"},
    {"CH", "China", "China", "China"},
    {"CI", "Costa Rica", "Costa Rica", "Costa Rica"},
    {"CL", "Chile", "Chile", "Chile"},
    {"CM", "Camarões", "Camerún", "Cameroon"},
    {"CO", "Colômbia", "Colombia", "Colombia "},
    {"CP", "Singapura", "Singapur", "Singapore"},
    {"CR", "Croácia", "Croacia", "Croatia"},
    {"CS", "Coreia do Sul", "Corea del Sur", "Korea, South"},
    {"CV", "Cabo Verde", "Cabo Verde", "Cape Verde"},
    {"CZ", "Cazaquistão", "Kazajistán", "Kazakhstan"},
    {"DN", "Dinamarca", "Dinamarca", "Denmark"},
    {"EA", "Emirados Árabes Unidos", "Emiratos Árabes Unidos", "United Arab Emirates"},
    {"EG", "Egito", "Egipto", "Egypt"},
    {"EL", "Eslováquia", "Eslovaquia", "Slovakia"},
    {"EN", "Eslovénia", "Eslovenia", "Slovenia"},
    {"EQ", "Equador", "Ecuador", "Ecuador "},
    {"ES", "Espanha", "España", "Spain"},
    {"EU", "Estados Unidos", "Estados Unidos", "United States"},
    {"FI", "Finlândia", "Finlandia", "Finland"},
    {"FJ", "Fiji", "Fiyi", "Fiji"},
    {"FL", "Filipinas", "Filipinas", "Philippines"},
    {"FR", "França", "Francia", "France"},
    {"GB", "Guiné-Bissau", "Guinea-Bisáu", "Guinea-Bissau"},
    {"GE", "Guiné", "Guinea", "Guinea"},
    {"GI", "Guiana", "Guyana", "Guyana"},
    {"GM", "Gâmbia", "Gambia", "Gambia"},
    {"GN", "Gana", "Ghana", "Ghana"},
    {"GR", "Grécia", "Grecia", "Greece"},
    {"GU", "Guatemala", "Guatemala", "Guatemala"},
    {"HK", "Hong Kong", "Hong Kong", "Hong Kong"},
    {"HL", "Holanda", "Países Bajos", "Netherlands"},
    {"HN", "Hungria", "Hungría", "Hungary"},
    {"HO", "Honduras", "Honduras", "Honduras "},
    {"ID", "Indonésia", "Indonesia", "Indonesia"},
    {"IL", "Irlanda", "Irlanda", "Ireland"},
    {"IM", "Maurício", "Mauricio", "Mauritius"},
    {"IN", "Índia", "India", "India"},
    {"IR", "Irã", "Irán", "Iran"},
    {"IS", "Israel", "Israel", "Israel"},
    {"IT", "Itália", "Italia", "Italy"},
    {"JD", "Jordânia", "Jordania", "Jordan"},
    {"JM", "Jamaica", "Jamaica", "Jamaica "},
    {"JP", "Japão", "Japón", "Japan"},
    {"KW", "Kuwait", "Kuwait", "Kuwait"},
    {"LB", "Líbano", "Líbano", "Lebanon"},
    {"LI", "Lituânia", "Lituania", "Lithuania"},
    {"LS", "Lesoto", "Lesoto", "Lesotho"},
    {"LT", "Letônia", "Letonia", "Latvia"},
    {"MA", "Malta", "Malta", "Malta"},
    {"MC", "Marrocos", "Marruecos", "Morocco"},
    {"ML", "Malawi", "Malaui", "Malawi"},
    {"MO", "Moçambique", "Mozambique", "Mozambique"},
    {"MS", "Malásia", "Malasia", "Malaysia"},
    {"MU", "Macau", "Macao", "Macao"},
    {"MX", "México", "México", "Mexico "},
    {"NG", "Noruega", "Noruega", "Norway"},
    {"NI", "Nigéria", "Nigeria", "Nigeria"},
    {"NM", "Namíbia", "Namibia", "Namibia"},
    {"NQ", "Nicarágua", "Nicaragua", "Nicaragua"},
    {"NZ", "Nova Zelândia", "Nueva Zelanda", "New Zealand"},
    {"OU", "ZZ(Outros Países)", "ZZ (Otros Países)", "ZZ (Other Countries)"},
    {"PA", "Paraguai", "Paraguay", "Paraguay"},
    {"PE", "Peru", "Perú", "Peru"},
    {"PG", "Papua-Nova Guiné", "Papúa Nueva Guinea", "Papau New Guinea"},
    {"PN", "Panamá", "Panamá", "Panama"},
    {"PO", "Polônia", "Polonia", "Poland"},
    {"PR", "Porto Rico", "Puerto Rico", "Puerto Rico"},
    {"PS", "Paquistão", "Pakistán", "Pakistan"},
    {"PT", "Portugal", "Portugal", "Portugal"},
    {"QU", "Quênia", "Kenia", "Kenya"},
    {"RC", "República Checa", "República Checa", "Czech Republic"},
    {"RD", "República Dominicana", "República Dominicana", "Dominican Republic"},
    {"RM", "Romênia", "Rumania", "Romania"},
    {"RN", "Reino Unido", "Reino Unido", "United Kingdom"},
    {"RS", "Rússia", "Rusia", "Russia"},
    {"RU", "Ruanda", "Ruanda", "Rwanda"},
    {"SA", "El Salvador", "El Salvador", "El Salvador"},
    {"SC", "Suécia", "Suecia", "Sweden"},
    {"SD", "Sudão", "Sudán", "Sudan"},
    {"SI", "Síria", "Siria", "Syria"},
    {"SL", "Sri Lanka", "Sri Lanka", "Sri Lanka"},
    {"SN", "Senegal", "Senegal", "Senegal"},
    {"ST", "São Tomé e Príncipe", "Santo Tomé y Príncipe", "Sao Tome & Principe"},
    {"SU", "Suíça", "Suiza", "Switzerland"},
    {"SV", "Sérvia", "Serbia", "Serbia"},
    {"TA", "Tailândia", "Tailandia", "Thailand"},
    {"TQ", "Turquia", "Turquía", "Turkey"},
    {"TT", "Trinidad & Tobago", "Trinidad y Tobago", "Trinidad & Tobago"},
    {"TU", "Tunísia", "Túnez", "Tunisia"},
    {"TW", "Taiwan", "Taiwán", "Taiwan"},
    {"UC", "Ucrânia", "Ucrania", "Ukraine"},
    {"UG", "Uganda", "Uganda", "Uganda"},
    {"UR", "Uruguai", "Uruguay", "Uruguay "},
    {"UZ", "Uzbequistão", "Uzbekistán", "Uzbekistan"},
    {"VE", "Venezuela", "Venezuela", "Venezuela "},
    {"VT", "Vietnã", "Vietnam", "Vietnam"},
    {"ZA", "Zâmbia", "Zambia", "Zambia"},
    {"ZB", "Zimbábue", "Zimbabue", "Zimbabwe"},
}};

// Runs at compile time to build the code list from the table, keeping the row order: position 0
// gives "AA" and position 15 gives "BR", so an index into one array fits the other.
constexpr std::array<std::string_view, 117> codeColumn() {
    // The braces give each element an empty view first; the loop then overwrites all of them, as
    // both arrays have the same length.
    std::array<std::string_view, 117> codes{};
    for (std::size_t i = 0; i < table.size(); ++i) codes[i] = table[i].code;
    return codes;
}

}  // namespace

// constinit makes the compiler reject any initialisation at run time, so the array is already
// filled when constructors of static objects in other sources use it.
constinit const std::array<Country, 117> ArrayPais = table;

// The code column, the one list of valid country codes.
constinit const std::array<std::string_view, 117> CountryCodes = codeColumn();

// The match is case-sensitive: "BR" finds Brazil, while "br" or an empty code gives null. Callers
// must test for null before using the result.
const Country* countryByCode(std::string_view code) {
    const auto it = std::find_if(ArrayPais.begin(), ArrayPais.end(), [code](const Country& p) { return p.code == code; });
    // The pointer refers to the element inside the constant array, so it stays valid for the whole
    // run and must not be deleted.
    return it == ArrayPais.end() ? nullptr : &*it;
}

// Only names in the given language count: "Alemania" gives "AL" in Spanish and nothing in English.
// Spaces and accents count too, so English "Mexico" without its final space is not found.
std::optional<std::string_view> countryCodeByName(Language language, std::string_view name) {
    // The first match wins, which is unambiguous because no name occurs twice within one language;
    // a new row has to keep that true.
    for (const Country& p : ArrayPais)
        if (p.name(language) == name) return p.code;
    // An unknown name is reported as no value rather than as an empty code, so the caller can tell
    // it from a real result.
    return std::nullopt;
}

}  // namespace numelio::localisation
