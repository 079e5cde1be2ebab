# The documents installed beside the program, made in the build folder:
#
#   share/man/man6/tirimo.6.gz              the manual page, from man/tirimo.6.in
#   share/doc/tirimo/copyright              who holds the copyright of what, under which licence, in
#                                           Debian's machine-readable format, from copyright.in
#   share/doc/tirimo/changelog.Debian.gz    the package's changelog, from changelog.Debian
#
# Debian wants manual pages and changelogs compressed with gzip -9n (no name, no time stamp), so
# the same sources make the same files. The copyright file takes the licence texts from LICENSE
# and assets/fonts/Felt.LICENSE.txt as they are, so it cannot drift from them.
# Expects TIRIMO_PACKAGING_DIR, TIRIMO_HOMEPAGE, TIRIMO_RELEASE_DATE and TIRIMO_PACKAGE_CONTACT.

find_program(TIRIMO_GZIP gzip REQUIRED)
set(tirimo_docs_dir ${CMAKE_BINARY_DIR}/packaging)

# The text from the first line holding `start` to the end, as the body of a License stanza:
# each line indented by one space, blank lines written as " .".
function(tirimo_license_stanza_text file start out)
  file(READ ${file} text)
  string(FIND "${text}" "${start}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${file} no longer holds \"${start}\": update packaging/InstallDocs.cmake")
  endif()
  string(SUBSTRING "${text}" ${at} -1 text)
  string(REGEX REPLACE "[ \t]+\n" "\n" text "${text}")
  string(REGEX REPLACE "\n+$" "" text "${text}")
  string(REPLACE "\n" "\n " text " ${text}")
  # Twice: one pass leaves every second line of a run of blank lines.
  string(REPLACE "\n \n" "\n .\n" text "${text}")
  string(REPLACE "\n \n" "\n .\n" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
endfunction()

tirimo_license_stanza_text(${CMAKE_SOURCE_DIR}/LICENSE "Permission is hereby granted" TIRIMO_EXPAT_TEXT)
# From the rule above the licence's title, as the font's own file shows it.
tirimo_license_stanza_text(${CMAKE_SOURCE_DIR}/assets/fonts/Felt.LICENSE.txt " ----" TIRIMO_OFL_TEXT)
configure_file(${TIRIMO_PACKAGING_DIR}/copyright.in ${tirimo_docs_dir}/copyright @ONLY)

configure_file(${CMAKE_SOURCE_DIR}/man/tirimo.6.in ${tirimo_docs_dir}/tirimo.6 @ONLY)
configure_file(${TIRIMO_PACKAGING_DIR}/changelog.Debian ${tirimo_docs_dir}/changelog.Debian COPYONLY)
set(tirimo_compressed_docs)
foreach(doc tirimo.6 changelog.Debian)
  add_custom_command(OUTPUT ${tirimo_docs_dir}/${doc}.gz
                     COMMAND ${TIRIMO_GZIP} -9nkf ${tirimo_docs_dir}/${doc}
                     DEPENDS ${tirimo_docs_dir}/${doc}
                     COMMENT "Compressing ${doc}" VERBATIM)
  list(APPEND tirimo_compressed_docs ${tirimo_docs_dir}/${doc}.gz)
endforeach()
add_custom_target(tirimo_docs ALL DEPENDS ${tirimo_compressed_docs})

install(FILES ${tirimo_docs_dir}/tirimo.6.gz DESTINATION share/man/man6)
install(FILES ${tirimo_docs_dir}/copyright ${tirimo_docs_dir}/changelog.Debian.gz
        DESTINATION share/doc/tirimo)
