# Run by cpack before it makes the Debian package (CPACK_PROJECT_CONFIG_FILE): the Debian names
# of the shared libraries the program links to, from dpkg-shlibdeps, plus the ones SDL opens at
# run time. CPack's own CPACK_DEBIAN_PACKAGE_SHLIBDEPS cannot be used: it lists every installed
# file in a CMake list, and asset names with brackets in them ("Cloud].png") break that list.
#
# Expects TIRIMO_PROGRAM (the built program) and TIRIMO_RUNTIME_DEPENDS (the by-hand names).
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()

find_program(TIRIMO_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(NOT TIRIMO_DPKG_SHLIBDEPS)
  message(FATAL_ERROR "dpkg-shlibdeps is missing (Debian package dpkg-dev): cannot name the package's dependencies")
endif()
# dpkg-shlibdeps reads debian/control from its working folder; an empty one will do.
set(tirimo_shlibdeps_dir ${CPACK_PACKAGE_DIRECTORY}/_tirimo_shlibdeps)
file(MAKE_DIRECTORY ${tirimo_shlibdeps_dir}/debian)
file(WRITE ${tirimo_shlibdeps_dir}/debian/control "")
execute_process(COMMAND ${TIRIMO_DPKG_SHLIBDEPS} -O ${TIRIMO_PROGRAM}
                WORKING_DIRECTORY ${tirimo_shlibdeps_dir}
                OUTPUT_VARIABLE tirimo_shlibs ERROR_VARIABLE tirimo_shlibs_error
                RESULT_VARIABLE tirimo_shlibs_status)
file(REMOVE_RECURSE ${tirimo_shlibdeps_dir})
if(NOT tirimo_shlibs_status EQUAL 0 OR NOT tirimo_shlibs MATCHES "shlibs:Depends=([^\n]+)")
  message(FATAL_ERROR "dpkg-shlibdeps failed on ${TIRIMO_PROGRAM}: ${tirimo_shlibs_error}")
endif()
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${CMAKE_MATCH_1}, ${TIRIMO_RUNTIME_DEPENDS}")
