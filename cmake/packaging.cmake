# What `cpack` builds from an install of the tool: a Debian package on
# Linux, with the binary stripped and the man page gzipped as Debian wants,
# and a zip of the executable, the README and the HTML man page on Windows.

set(CPACK_PACKAGE_NAME tolvane)
set(CPACK_PACKAGE_VENDOR "The tolvane developers")
set(TOLVANE_MAINTAINER "The tolvane developers <tolvane@users.noreply.github.com>"
  CACHE STRING "Maintainer of the packages, as a name and an address")
set(CPACK_PACKAGE_CONTACT "${TOLVANE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "recover source text from compiler listings")
# One paragraph, in lines short enough for package tools to show as they are.
set(CPACK_PACKAGE_DESCRIPTION "tolvane reads a compiler listing, keeps the lines that carry a
numbered source line, and writes their text, without the listing's columns
and trailing blanks, to a result file with CR LF line ends. It behaves byte
for byte like the MS-DOS tool it replaces, so that old scripts keep working.")
set(CPACK_STRIP_FILES ON)
if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME tolvane-${PROJECT_VERSION}-windows-x86_64)
else()
  set(CPACK_GENERATOR DEB)
endif()

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The tool is linked statically when it can be; otherwise the package
# needs the C and C++ runtimes it was linked with.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

include(CPack)
