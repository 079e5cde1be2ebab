# Run by cpack between staging the install and making the Debian package
# (CPACK_PRE_BUILD_SCRIPTS): Debian keeps the programs of games in /usr/games, so the package's
# program moves there from /usr/bin. An install with `cmake --install` keeps bin/, which is on
# everybody's PATH under any prefix (~/.local/games is on none). The program still finds
# /usr/share/tirimo/assets: it looks in ../share/tirimo/assets from its own folder.
set(tirimo_staged ${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX})
if(NOT EXISTS ${tirimo_staged}/bin/tirimo)
  message(FATAL_ERROR "the staged package has no ${tirimo_staged}/bin/tirimo to move to games/")
endif()
file(MAKE_DIRECTORY ${tirimo_staged}/games)
file(RENAME ${tirimo_staged}/bin/tirimo ${tirimo_staged}/games/tirimo)
file(GLOB tirimo_left_in_bin ${tirimo_staged}/bin/*)
if(NOT tirimo_left_in_bin)
  file(REMOVE_RECURSE ${tirimo_staged}/bin)
endif()
