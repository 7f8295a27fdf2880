# What an install of the tool holds, in three components:
# - tool: the binary, the man page, the README and the sample listing with
#   its expected result;
# - licence: LICENSE, which the Debian package carries in its copyright
#   file instead;
# - debian: what only the Debian package needs (its copyright file, its
#   change log and the lintian overrides), left out of a plain install;
# - page: the web page, tolvane.html, which the web preset builds with
#   emscripten; every package carries it beside the README, and a plain
#   install, which needs no emscripten, leaves it out.
# `cmake --install` installs tool and licence; cmake/package_config.cmake.in
# picks the components of each package.

include(GNUInstallDirs)
set(TOLVANE_WEB_PAGE ${CMAKE_SOURCE_DIR}/build-web/tolvane.html CACHE FILEPATH
  "The web page that the packages carry (cmake --workflow --preset web makes it)")
if(WIN32)
  set(readme_dir .)
else()
  set(readme_dir ${CMAKE_INSTALL_DOCDIR})
endif()
# Looked for when a package is made (package_config.cmake.in), since the
# web build may make it after this one is configured.
install(FILES ${TOLVANE_WEB_PAGE} DESTINATION ${readme_dir} COMPONENT page EXCLUDE_FROM_ALL
  OPTIONAL)
if(WIN32)
  # The zip a Windows user unpacks: the executable, the README, the licence,
  # the man page rendered as HTML by the host's groff, and the web page.
  install(TARGETS tolvane RUNTIME DESTINATION . COMPONENT tool)
  install(FILES README.md DESTINATION . COMPONENT tool)
  install(FILES examples/sample.lst examples/sample.expected.fr DESTINATION examples
    COMPONENT tool)
  install(FILES LICENSE DESTINATION . COMPONENT licence)
  find_program(GROFF groff)
  if(GROFF)
    # groff-base has no html device; the groff package adds it.
    execute_process(COMMAND ${GROFF} -man -Thtml ${CMAKE_SOURCE_DIR}/man/tolvane.1
      RESULT_VARIABLE html_status OUTPUT_QUIET ERROR_QUIET)
  endif()
  if(GROFF AND html_status EQUAL 0)
    set(man_page_html ${CMAKE_BINARY_DIR}/tolvane.1.html)
    add_custom_command(OUTPUT ${man_page_html}
      COMMAND ${CMAKE_COMMAND} -DGROFF=${GROFF} -DMAN=${CMAKE_SOURCE_DIR}/man/tolvane.1
        -DOUT=${man_page_html} -P ${CMAKE_CURRENT_LIST_DIR}/html_man_page.cmake
      DEPENDS man/tolvane.1 ${CMAKE_CURRENT_LIST_DIR}/html_man_page.cmake
      COMMENT "Rendering the man page as HTML")
    add_custom_target(man_page_html ALL DEPENDS ${man_page_html})
    install(FILES ${man_page_html} DESTINATION . COMPONENT tool)
  else()
    set(man_page_html "")
    message(WARNING "The man page cannot be rendered as HTML: groff's html device was "
      "not found (install groff and configure again). The tool and its tests build "
      "without it, but `cpack -G ZIP` refuses to make a zip without the man page.")
  endif()
else()
  install(TARGETS tolvane RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT tool)
  # The man page and the change log are installed gzipped, as man-db and
  # Debian want them.
  foreach(source man/tolvane.1 packaging/changelog)
    cmake_path(GET source FILENAME name)
    add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/${name}.gz
      COMMAND gzip -9 -n -c ${CMAKE_SOURCE_DIR}/${source} > ${CMAKE_BINARY_DIR}/${name}.gz
      DEPENDS ${source}
      COMMENT "Compressing ${source}")
  endforeach()
  add_custom_target(compressed_docs ALL
    DEPENDS ${CMAKE_BINARY_DIR}/tolvane.1.gz ${CMAKE_BINARY_DIR}/changelog.gz)
  install(FILES ${CMAKE_BINARY_DIR}/tolvane.1.gz
    DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT tool)
  install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT tool)
  install(FILES examples/sample.lst examples/sample.expected.fr
    DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples COMPONENT tool)
  install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT licence)
  install(FILES packaging/copyright ${CMAKE_BINARY_DIR}/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT debian EXCLUDE_FROM_ALL)
  install(FILES packaging/lintian-overrides
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides RENAME tolvane
    COMPONENT debian EXCLUDE_FROM_ALL)
endif()
