# The whole-page tests of tolvane.html (tests/web/), registered with ctest.
enable_testing()
