# The tool in a web page, built with emscripten (the web preset):
# tolvane.html holds the page, its worker and the tool's WebAssembly, so
# that it opens from a file with no server and loads nothing more.

# emscripten's link runs its JavaScript optimizer under node, which finds
# its parser, acorn, only where Debian's node-acorn puts it.
set(TOLVANE_NODE_PATH /usr/share/nodejs CACHE PATH
  "Where node finds acorn for emscripten's link (Debian's node-acorn)")
set_property(TARGET tolvane make_corpus PROPERTY CXX_LINKER_LAUNCHER
  ${CMAKE_COMMAND} -E env "NODE_PATH=${TOLVANE_NODE_PATH}:$ENV{NODE_PATH}")

# What the page calls: the tool's main, and the two questions it asks
# before a run (src/driver/page_exports.cpp, src/platform/platform_web.cpp).
set(web_exports _main _malloc _free _tolvane_listing_name _tolvane_offer_listing)
list(JOIN web_exports "," web_exports)
target_sources(tolvane PRIVATE src/driver/page_exports.cpp)
target_link_options(tolvane PRIVATE
  # The WebAssembly inside the script, so that nothing is fetched.
  -sSINGLE_FILE=1
  # One fresh instance for each run, as a process is for the native tool;
  # it runs in the page's worker, and only when the worker calls its main.
  -sMODULARIZE=1 -sEXPORT_NAME=createTolvane -sENVIRONMENT=worker -sINVOKE_RUN=0
  -sEXIT_RUNTIME=1
  -sEXPORTED_FUNCTIONS=${web_exports} -sEXPORTED_RUNTIME_METHODS=callMain
  # The platform layer reaches no file system of emscripten's: the page's
  # worker holds every byte.
  -sFILESYSTEM=0
  # The page forbids eval and every request (its Content-Security-Policy).
  -sDYNAMIC_EXECUTION=0
  -sALLOW_MEMORY_GROWTH=1)

# make_corpus runs under node, on the host's own files, for the page's
# tests of the listings it makes.
target_link_options(make_corpus PRIVATE -sSINGLE_FILE=1 -sENVIRONMENT=node -sNODERAWFS=1)
set_target_properties(tolvane PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/module)

set(web_page ${CMAKE_BINARY_DIR}/tolvane.html)
set(page_parts web/page.html web/page.js web/worker.js)
list(TRANSFORM page_parts PREPEND ${CMAKE_SOURCE_DIR}/)
add_custom_command(OUTPUT ${web_page}
  COMMAND ${CMAKE_COMMAND} -DPAGE=${CMAKE_SOURCE_DIR}/web/page.html
    -DPAGE_SCRIPT=${CMAKE_SOURCE_DIR}/web/page.js -DWORKER=${CMAKE_SOURCE_DIR}/web/worker.js
    -DMODULE=$<TARGET_FILE:tolvane> -DOUT=${web_page}
    -P ${CMAKE_CURRENT_LIST_DIR}/assemble_page.cmake
  DEPENDS tolvane ${page_parts} ${CMAKE_CURRENT_LIST_DIR}/assemble_page.cmake
  COMMENT "Making the web page, tolvane.html")
add_custom_target(web_page ALL DEPENDS ${web_page})

# The whole-page tests, in a real browser.
include(${CMAKE_CURRENT_LIST_DIR}/web_tests.cmake)
