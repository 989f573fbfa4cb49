// LC.INI through parseLcIni and the rules that read it: any file gives a
// language, a pending flag and an advertisement locale, and a file written for
// a valid choice reads back as that choice.
#include <string>
#include <string_view>

#include "fuzz/fuzz_input.hpp"
#include "localisation/lc_ini.hpp"

using namespace numelio;
using namespace numelio::localisation;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const LcIni file = parseLcIni(std::string_view(reinterpret_cast<const char*>(data), size));
    for (const std::string& line : file.lines) {
        NUMELIO_FUZZ_CHECK(line.find('\r') == std::string::npos && line.find('\n') == std::string::npos);
        const std::string_view value = lineValue(line);
        NUMELIO_FUZZ_CHECK(value.size() <= line.size());
    }
    const LanguageChoice choice = validateLcIni(file);
    simpleRuleLanguage(file);

    const std::string publ = codigoPubl(file);
    NUMELIO_FUZZ_CHECK(publ.size() >= 1 && publ[0] == '-');
    for (char c : publ) NUMELIO_FUZZ_CHECK(!(c >= 'A' && c <= 'Z'));

    if (!choice.idiomaPendente && file.lines.size() >= 2) {
        const std::string written = composeLcIni(choice.language, lineValue(file.lines[1]));
        const LanguageChoice again = validateLcIni(parseLcIni(written));
        NUMELIO_FUZZ_CHECK(!again.idiomaPendente && again.language == choice.language);
    }
    return 0;
}
