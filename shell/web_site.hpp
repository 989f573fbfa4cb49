// Opening the maker's web site in the system's browser.
#pragma once

namespace numelio::shell {

// Hands MakerWebSite to QDesktopServices::openUrl. Tests replace the browser
// with QDesktopServices::setUrlHandler for the address's scheme.
void openMakerWebSite();

// Registers the shell library's resources (the logo, the licence text); a
// static library's resources are not registered on their own. Harmless to
// call more than once.
void loadShellResources();

}  // namespace numelio::shell
