# What `cpack` builds from an install of the tool, stripped:
# - on Linux, `cpack -G DEB` a Debian package and `cpack -G TGZ` a portable
#   archive of the static tool for systems without dpkg;
# - on Windows, `cpack -G ZIP` a zip of the executable, the README, the
#   licence and the HTML man page.
# Which components each one holds, and what it refuses, is in
# package_config.cmake.in, which cpack reads for each generator.

set(CPACK_PACKAGE_NAME tolvane)
set(CPACK_PACKAGE_VENDOR "The tolvane developers")
set(TOLVANE_MAINTAINER "The tolvane developers <tolvane@users.noreply.github.com>"
  CACHE STRING "Maintainer of the packages, as a name and an address")
set(CPACK_PACKAGE_CONTACT "${TOLVANE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "recover source text from compiler listings")
# One paragraph, in lines short enough for package tools to show as they are.
set(CPACK_PACKAGE_DESCRIPTION "tolvane reads a compiler listing, keeps the lines that carry a
numbered source line, and writes their text, without the listing's columns
and trailing blanks, to a result file. It keeps the MS-DOS conventions that
old scripts rely on, so that they keep working: CR LF line ends, blank-padded
8.3 names, and the device words such as CON, NUL and PRN.")
set(CPACK_STRIP_FILES ON)
if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME tolvane-${PROJECT_VERSION}-windows-x86_64)
else()
  set(CPACK_GENERATOR DEB)
endif()

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The architecture of the processor the tool is built for: a cross build's
# dpkg would name its own.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64|ARM64)$")
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE arm64)
elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^armv7")
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE armhf)
elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^i[3-6]86$")
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE i386)
elseif(CMAKE_SYSTEM_PROCESSOR STREQUAL "ppc64le")
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ppc64el)
elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(riscv64|s390x)$")
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${CMAKE_SYSTEM_PROCESSOR})
endif()
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# A static tool needs no library, so there are no dependencies to look up
# (and neither `file` nor dpkg-shlibdeps is needed); a dynamically linked
# one needs the C and C++ runtimes it was linked with.
if(tool_is_static)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
else()
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()

string(TOLOWER "${CMAKE_SYSTEM_PROCESSOR}" package_processor)
# The version the packages are named with, for scripts that look for them
# (CI does), in one line of version.txt in the build directory.
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/version.txt CONTENT "${PROJECT_VERSION}\n")
configure_file(${CMAKE_CURRENT_LIST_DIR}/package_config.cmake.in
  ${CMAKE_BINARY_DIR}/package_config.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/package_config.cmake)
# Every entry of the tar archive is owned by root, whoever builds it.
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/archive_owners.cmake)

include(CPack)
