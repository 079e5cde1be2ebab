# The Debian package, made by CPack from the install rules:
#
#   cd BUILD && cpack -G DEB        → BUILD/tirimo_<version>_<arch>.deb, installed under /usr
#
# When the package is made, dpkg-shlibdeps (dpkg-dev) turns the libraries the program links to
# (SDL2 and its image, mixer and ttf libraries, GLES, pugixml, the C++ runtime) into Debian
# package names (PackageDepends.cmake). SDL opens EGL and the GL driver at run time instead of
# linking them, so those are named by hand.
set(TIRIMO_PACKAGE_CONTACT "Tirimo developers <tirimo@example.org>" CACHE STRING
    "Maintainer written into the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tirimo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${TIRIMO_PACKAGE_CONTACT})
set(CPACK_PACKAGE_VENDOR "Tirimo developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "children's activity game about a bus")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "From the title screen the child goes to a level map and plays guided mini-games: "
       "assembling the bus, a drop-off ride, a pick-up drive, washing and painting, journey "
       "services, dressing up the driver, a zebra crossing and a bus race. Spoken prompts guide "
       "every step. For ages 2 to 6. No advertisements, no data collected.")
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
# The labels' fallback font when the game's own cannot be opened.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-core")

include(CPack)
