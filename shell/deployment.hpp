// Addresses that depend on where Numelio is deployed. They live here and only
// here; the rest of the program reads them by name.
#pragma once

namespace numelio::shell {

// The maker's web site, opened by a click on the logo of the main window.
inline constexpr char MakerWebSite[] = "https://numelio.example";

}  // namespace numelio::shell
