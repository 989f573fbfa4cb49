// Texts and addresses that depend on where and by whom Numelio is deployed.
// They live here and only here; the rest of the program reads them by name.
#pragma once

#include <string_view>

#include "localisation/language.hpp"

// The product version comes from the build (the CMake project version).
#ifndef NUMELIO_VERSION
#error "NUMELIO_VERSION must be defined by the build"
#endif

namespace numelio::app {

// A deployment text in the three interface languages.
struct TrilingualText {
    std::string_view en, es, pt;

    constexpr std::string_view in(localisation::Language language) const {
        return localisation::inLanguage(language, en, es, pt);
    }
};

// The application id (reverse DNS): the desktop entry's name, the icon's and
// the metainfo's; set by the build (CMake variable NUMELIO_APP_ID).
#ifndef NUMELIO_APP_ID
#define NUMELIO_APP_ID "example.numelio.Numelio"
#endif
inline constexpr char ApplicationId[] = NUMELIO_APP_ID;

// The maker's web site, opened by a click on a logo or on the invitation line.
inline constexpr char MakerWebSite[] = "https://numelio.example";

// EnderecoPubl: the base address of the advertisement server, ending in "/";
// set at build time with the CMake cache variable NUMELIO_AD_SERVER.
#ifndef NUMELIO_AD_SERVER
#define NUMELIO_AD_SERVER "https://ads.numelio.example/"
#endif
inline constexpr char AdvertisingServer[] = NUMELIO_AD_SERVER;

inline constexpr char ProductVersion[] = NUMELIO_VERSION;
inline constexpr char ReleaseYear[] = "2026";
inline constexpr char DeveloperName[] = "The Numelio developers";

inline constexpr TrilingualText CountryOfProduction{
    "Made in Brazil",
    "Hecho en Brasil",
    "Feito no Brasil",
};

inline constexpr TrilingualText RightsNotice{
    "\u00a9 2026 The Numelio developers. MIT License.",
    "\u00a9 2026 Los desarrolladores de Numelio. Licencia MIT.",
    "\u00a9 2026 Os desenvolvedores do Numelio. Licen\u00e7a MIT.",
};

// Lines of the splash and about windows that no language changes.
inline constexpr char DistributionStatement[] = "Free software: use, copy and share it";
inline constexpr char IdentificationLine[] = "Numelio " NUMELIO_VERSION " - exact decimal calculator";

}  // namespace numelio::app
