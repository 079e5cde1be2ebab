# Install rules: the usual layout of a desktop game under the prefix.
#
#   bin/tirimo                                   the program
#   share/tirimo/assets/                         every picture, skeleton, sound and the font
#   share/applications/<id>.desktop              the menu entry
#   share/icons/hicolor/{scalable,NxN}/apps/     the icon (made by tools/assetgen, --only icon)
#   share/metainfo/<id>.metainfo.xml             AppStream metadata for software centres
#   share/man/man6/tirimo.6.gz                   the manual page
#   share/doc/tirimo/copyright                   the project's licence and the font's
#   share/doc/tirimo/changelog.Debian.gz         the package's changelog
#
#   cmake --install BUILD [--prefix DIR]         (DESTDIR=... to stage it elsewhere)
#
# The program finds share/tirimo/assets from its own bin/ folder (app/AssetsFolder.h), so these
# folders are fixed rather than taken from GNUInstallDirs. The documents are made in
# InstallDocs.cmake, the Debian package is set up in Package.cmake.

# One reverse-DNS id names the desktop entry, the icon and the metainfo; the icon files in
# packaging/icons carry it in their names.
set(TIRIMO_APP_ID io.github.tirimo.Tirimo)
set(TIRIMO_HOMEPAGE "https://github.com/tirimo/tirimo" CACHE STRING
    "Home page named in the AppStream metadata and the Debian package")
set(TIRIMO_SCREENSHOT_URL "https://raw.githubusercontent.com/tirimo/tirimo/main/docs/screenshot.jpg"
    CACHE STRING "Where software centres fetch the screenshot (docs/screenshot.jpg) from")
set(TIRIMO_RELEASE_DATE 2026-12-24)    # the day version ${PROJECT_VERSION} was made
set(TIRIMO_PACKAGE_CONTACT "Tirimo developers <tirimo@example.org>" CACHE STRING
    "Who answers for the game: the copyright file's contact and the Debian package's maintainer")

set(TIRIMO_PACKAGING_DIR ${CMAKE_CURRENT_LIST_DIR})
configure_file(${TIRIMO_PACKAGING_DIR}/tirimo.desktop.in
               ${CMAKE_BINARY_DIR}/packaging/${TIRIMO_APP_ID}.desktop @ONLY)
configure_file(${TIRIMO_PACKAGING_DIR}/tirimo.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/packaging/${TIRIMO_APP_ID}.metainfo.xml @ONLY)

install(TARGETS tirimo RUNTIME DESTINATION bin)
# The inventory is for people working on the assets; the game never reads it.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION share/tirimo/assets
        PATTERN INVENTORY.md EXCLUDE)
install(FILES ${CMAKE_BINARY_DIR}/packaging/${TIRIMO_APP_ID}.desktop DESTINATION share/applications)
install(DIRECTORY ${TIRIMO_PACKAGING_DIR}/icons/hicolor DESTINATION share/icons)
install(FILES ${CMAKE_BINARY_DIR}/packaging/${TIRIMO_APP_ID}.metainfo.xml DESTINATION share/metainfo)

include(${TIRIMO_PACKAGING_DIR}/InstallDocs.cmake)
include(${TIRIMO_PACKAGING_DIR}/Package.cmake)
