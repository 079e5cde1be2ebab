# The Debian package, made by CPack from the install rules:
#
#   cd BUILD && cpack -G DEB        → BUILD/tirimo_<version>-<revision>_<arch>.deb, under /usr
#
# The version is the newest entry of changelog.Debian, as in any Debian package: the game's
# version and the package's revision; the install check sees that the two versions agree. As
# Debian wants of games, the program is in /usr/games (GamesFolder.cmake), not /usr/bin.
#
# When the package is made, dpkg-shlibdeps (dpkg-dev) turns the libraries the program links to
# (SDL2 and its image, mixer and ttf libraries, GLES, pugixml, the C++ runtime) into Debian
# package names (PackageDepends.cmake). SDL opens EGL and the GL driver at run time instead of
# linking them, so those are named by hand.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tirimo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
file(STRINGS ${TIRIMO_PACKAGING_DIR}/changelog.Debian tirimo_newest_entry LIMIT_COUNT 1)
if(NOT tirimo_newest_entry MATCHES "^tirimo \\(([^)]+)-([^-)]+)\\) ")
  message(FATAL_ERROR "packaging/changelog.Debian does not open with a 'tirimo (VERSION-REVISION)' entry")
endif()
set(CPACK_DEBIAN_PACKAGE_VERSION ${CMAKE_MATCH_1})
set(CPACK_DEBIAN_PACKAGE_RELEASE ${CMAKE_MATCH_2})
set(CPACK_PACKAGE_CONTACT ${TIRIMO_PACKAGE_CONTACT})
set(CPACK_PACKAGE_VENDOR "Tirimo developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "children's activity game about a bus")
# Lines of at most 80 characters, as dpkg shows them unwrapped.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "From the title screen the child goes to a level map and plays guided\n"
       "mini-games: assembling the bus, a drop-off ride, a pick-up drive, washing\n"
       "and painting, journey services, dressing up the driver, a zebra crossing\n"
       "and a bus race. Spoken prompts guide every step. For ages 2 to 6.\n"
       "No advertisements, no data collected.")
set(CPACK_PACKAGE_HOMEPAGE_URL ${TIRIMO_HOMEPAGE})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# EGL through glvnd with Mesa's EGL, and Mesa's drivers (llvmpipe where there is no GPU).
set(TIRIMO_RUNTIME_DEPENDS "libegl1, libgl1-mesa-dri")
string(CONCAT tirimo_cpack_project_config
       "set(TIRIMO_PROGRAM \"$<TARGET_FILE:tirimo>\")\n"
       "set(TIRIMO_RUNTIME_DEPENDS \"${TIRIMO_RUNTIME_DEPENDS}\")\n"
       "include(\"${CMAKE_CURRENT_LIST_DIR}/PackageDepends.cmake\")\n")
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/packaging/CPackProjectConfig.cmake
     CONTENT "${tirimo_cpack_project_config}")
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/packaging/CPackProjectConfig.cmake)
set(CPACK_PRE_BUILD_SCRIPTS ${TIRIMO_PACKAGING_DIR}/GamesFolder.cmake)
# The labels' fallback font when the game's own cannot be opened.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-core")

include(CPack)
