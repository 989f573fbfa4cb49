// Addresses that depend on where Numelio is deployed. They live here and only
// here; the rest of the program reads them by name.
#pragma once

namespace numelio::shell {

// The maker's web site, opened by a click on the logo of the main window.
inline constexpr char MakerWebSite[] = "https://numelio.example";

// The advertisement server's base address, ending in "/"; set at build time
// with the CMake cache variable NUMELIO_AD_SERVER.
#ifndef NUMELIO_AD_SERVER
#define NUMELIO_AD_SERVER "https://ads.numelio.example/"
#endif
inline constexpr char EnderecoPubl[] = NUMELIO_AD_SERVER;

}  // namespace numelio::shell
