# The installed layout (GNUInstallDirs), under any prefix:
#   bin/numelio                                   batch mode; starts the window program
#   libexec/numelio/numelio-gui                   the window program
#   libexec/numelio/numelio-page-trial            the confined trial of outside pages
#   share/numelio/{help,Publ,licence.txt}         shipped data, read-only; each user's
#                                                 working folder is seeded from it
#   share/applications/<id>.desktop               desktop entry
#   share/icons/hicolor/{scalable,NxN}/apps/<id>  icons
#   share/metainfo/<id>.metainfo.xml              AppStream metainfo
#   share/man/man1/numelio.1.gz                   manual page
#   share/doc/numelio/{copyright,changelog.gz}    Debian's documentation files
set(app_source "${PROJECT_SOURCE_DIR}/app")
set(app_binary "${PROJECT_BINARY_DIR}/app")

# The releases and their notes come from the Debian changelog; a version bump
# adds its entry there, or the configure stops. The newest entry's date is
# this version's release date (the manual page's and the metainfo's).
include("${PROJECT_SOURCE_DIR}/cmake/numelio_releases.cmake")
numelio_read_releases("${app_source}/debian/changelog" newest_release NUMELIO_RELEASE_DATE NUMELIO_METAINFO_RELEASES)
if(NOT newest_release STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "app/debian/changelog: the newest entry is ${newest_release}, the project's version "
                      "${PROJECT_VERSION}; add the entry of ${PROJECT_VERSION} with its release notes")
endif()

install(TARGETS numelio RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
install(TARGETS numelio-gui RUNTIME DESTINATION "${NUMELIO_GUI_INSTALL_DIR}")
install(TARGETS numelio-page-trial RUNTIME DESTINATION "${NUMELIO_GUI_INSTALL_DIR}")

# (data/ad-server is the sample advertisement server's, not the program's.)
install(DIRECTORY "${PROJECT_SOURCE_DIR}/data/help" "${PROJECT_SOURCE_DIR}/data/Publ"
        DESTINATION "${NUMELIO_DATA_INSTALL_DIR}")
install(FILES "${PROJECT_SOURCE_DIR}/shell/resources/licence.txt" DESTINATION "${NUMELIO_DATA_INSTALL_DIR}")

configure_file("${app_source}/desktop/numelio.desktop.in" "${app_binary}/${NUMELIO_APP_ID}.desktop" @ONLY)
install(FILES "${app_binary}/${NUMELIO_APP_ID}.desktop" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
# The picture of the real window that the metainfo names (app/screenshots/,
# taken by tools/grab_screenshot.cpp). AppStream takes only a web address for
# it, so the metainfo names the copy published under the web site; the package
# ships the same picture with its documentation.
set(NUMELIO_SCREENSHOT_WIDTH 780)
set(NUMELIO_SCREENSHOT_HEIGHT 519)
install(FILES "${app_source}/screenshots/main-window.png"
        DESTINATION "${CMAKE_INSTALL_DATAROOTDIR}/doc/numelio/screenshots")
configure_file("${app_source}/desktop/numelio.metainfo.xml.in" "${app_binary}/${NUMELIO_APP_ID}.metainfo.xml" @ONLY)
install(FILES "${app_binary}/${NUMELIO_APP_ID}.metainfo.xml" DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")

install(FILES "${app_source}/icons/${NUMELIO_APP_ID}.svg"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps")
foreach(size 16 32 48 64 128 256)
  install(FILES "${app_source}/icons/numelio-${size}.png" RENAME "${NUMELIO_APP_ID}.png"
          DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps")
endforeach()

# The manual page and the Debian changelog, compressed as Debian wants them
# (gzip -n: no name or time stamp, so the package builds reproducibly).
configure_file("${app_source}/numelio.1" "${app_binary}/numelio.1" @ONLY)
configure_file("${app_source}/debian/changelog" "${app_binary}/changelog" COPYONLY)
if(UNIX)
  foreach(doc numelio.1 changelog)
    add_custom_command(OUTPUT "${app_binary}/${doc}.gz"
                       COMMAND sh -c "gzip -9nc \"$1\" > \"$2\"" sh "${app_binary}/${doc}" "${app_binary}/${doc}.gz"
                       DEPENDS "${app_binary}/${doc}" VERBATIM)
  endforeach()
  add_custom_target(numelio_documents ALL DEPENDS "${app_binary}/numelio.1.gz" "${app_binary}/changelog.gz")
  install(FILES "${app_binary}/numelio.1.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
  install(FILES "${app_binary}/changelog.gz" "${app_source}/debian/copyright"
          DESTINATION "${CMAKE_INSTALL_DATAROOTDIR}/doc/numelio")
  install(FILES "${app_source}/debian/lintian-overrides" RENAME numelio
          DESTINATION "${CMAKE_INSTALL_DATADIR}/lintian/overrides")
endif()

# The Debian package: "cpack -G DEB" in a release build tree gives
# numelio_<version>_<arch>.deb, its library dependencies computed from the
# binaries (dpkg-shlibdeps).
set(CPACK_PACKAGE_NAME "numelio")
set(CPACK_PACKAGE_VENDOR "The Numelio developers")
set(CPACK_PACKAGE_CONTACT "The Numelio developers <maintainer@numelio.example>")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "exact decimal calculator with no fixed precision")
# The long description, in lines of Debian's width.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "Numelio is a desktop calculator whose numbers are decimal text of any\n"
       "length. Every result is cut, never rounded, to a chosen number of decimal\n"
       "places (50 by default, up to 65535); addition, subtraction,\n"
       "multiplication, integer quotient and remainder are exact.\n"
       ".\n"
       "It keeps the history of calculations between sessions, exports it as RTF,\n"
       "HTML or text, speaks English, Spanish and Portuguese, and has a batch mode\n"
       "through which another program has it calculate through files, without a\n"
       "window.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "math")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${PROJECT_HOMEPAGE_URL}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Beside the libraries dpkg-shlibdeps finds: Qt's platform plug-ins (X11 and
# others), which the window program loads at run time.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
# Qt's own texts (message box buttons, file dialogs) in Spanish and Portuguese.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-core, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
