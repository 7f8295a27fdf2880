# The whole-page tests of tolvane.html (tests/web/), registered with ctest.
# Each one loads the page from its file in a headless Chromium of its own,
# driven by puppeteer-core from the repository's node_modules (npm ci), and
# converts listings as a user does. Without a browser or puppeteer-core a
# test skips (exit status 77) and says why.
enable_testing()

find_program(TOLVANE_NODE NAMES node nodejs DOC "node, which runs the page's tests")

# The corpus directory, found as the native build finds it. The test looks
# at it when it runs, and skips without it.
include(${CMAKE_CURRENT_LIST_DIR}/corpus_dir.cmake)
tolvane_corpus_dir(web_corpus_dir)
if(IS_DIRECTORY "${web_corpus_dir}")
  message(STATUS "Page corpus test: listings in ${web_corpus_dir}")
else()
  message(STATUS "Page corpus test: skipped, no directory ${web_corpus_dir} (set TOLVANE_CORPUS_DIR)")
endif()

# One test for each case of tests/web/page_test.mjs, with its time limit in
# seconds. Within it the test's own timer kills the browser and fails with
# what it was doing, 15 seconds before ctest would end it.
function(add_page_test case time_limit)
  set(name web_${case})
  if(NOT TOLVANE_NODE)
    add_test(NAME ${name} COMMAND ${CMAKE_COMMAND} -E echo
      "skipped: no node found when the build was configured (install nodejs, or set TOLVANE_NODE)")
    set_tests_properties(${name} PROPERTIES TIMEOUT 30 SKIP_REGULAR_EXPRESSION "skipped: ")
    return()
  endif()
  math(EXPR own_limit "${time_limit} - 15")
  add_test(NAME ${name}
    COMMAND ${TOLVANE_NODE} ${CMAKE_SOURCE_DIR}/tests/web/page_test.mjs ${case}
      --page=${CMAKE_BINARY_DIR}/tolvane.html
      --source-dir=${CMAKE_SOURCE_DIR}
      --corpus-dir=${web_corpus_dir}
      --make-corpus=$<TARGET_FILE:make_corpus>
      --node-modules=${CMAKE_SOURCE_DIR}/node_modules
      --time-limit=${own_limit})
  set_tests_properties(${name} PROPERTIES TIMEOUT ${time_limit} SKIP_RETURN_CODE 77 ${ARGN})
endfunction()

add_page_test(sample 120)
add_page_test(corpus 240)
add_page_test(made_corpus 120)
add_page_test(names 120)
add_page_test(two_at_once 120)
add_page_test(requests 120)
add_page_test(drop 120)
add_page_test(no_room 120)
# 256 MiB through the page and back: it takes both processors of a
# two-processor machine.
add_page_test(large 600 PROCESSORS 2)
