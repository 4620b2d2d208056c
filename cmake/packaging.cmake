# make package: a Debian package and a tarball of all that is installed.
set(chiasm_contact "the chiasm developers <chiasm@chiasm.invalid>")

# In every install: the licence as the copyright file and the Debian-style
# changelog, where a Debian package must have them.
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE RENAME copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/changelog.gz
  COMMAND gzip -9nc ${CMAKE_CURRENT_LIST_DIR}/debian/changelog > ${PROJECT_BINARY_DIR}/changelog.gz
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/debian/changelog
  VERBATIM)
add_custom_target(changelog ALL DEPENDS ${PROJECT_BINARY_DIR}/changelog.gz)
install(FILES ${PROJECT_BINARY_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_PACKAGE_NAME chiasm)
set(CPACK_PACKAGE_VENDOR "the chiasm developers")
set(CPACK_PACKAGE_CONTACT "${chiasm_contact}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "calculate the chance likelihood of a chiasm")
set(CPACK_PACKAGE_DESCRIPTION
"A console calculator for the statistics of chiasmus: passages whose
elements return in mirrored order. Given the counts of a passage's
chiastic and nonchiastic elements, it gives the reordering likelihood L,
exact for a simple chiasm and otherwise estimated from random
rearrangements, and the chiastic likelihood P of a longer text, each with
its margin of error. chiasm-batch computes many chiasms from CSV tables,
with exact L by counting where it can be had and confidence intervals,
and writes CSV, JSON Lines or an aligned table. The likelihood library and
its headers come with them, for find_package(chiasm) and pkg-config.")
if(CHIASM_INSTALL_PAGE)
  string(APPEND CPACK_PACKAGE_DESCRIPTION "
The calculator's web page, which computes in the browser with the same
engine as WebAssembly, is under /usr/share/chiasm/www, to be served as it
is by any static web server.")
endif()
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_GENERATOR DEB TGZ)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Depends from the libraries the program links, by dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

include(CPack)
