# Where the corpus tests find their listings: a directory of NAME.lst and
# NAME.expected.fr, made from real sources. They are third-party text, read
# in place and never copied into the repository. The cache variable
# TOLVANE_CORPUS_DIR names it, else the environment variable of that name
# when configure runs (it serves where no cache variable can be given, as in
# `cmake --workflow`), else ../shared/corpus beside the checkout. The
# default place is looked at on every configure, so that a corpus that
# appears later is found.
set(TOLVANE_CORPUS_DIR "" CACHE PATH
  "Directory of listings with their expected results (empty: the environment variable TOLVANE_CORPUS_DIR, else ../shared/corpus)")

# Sets `out` to the corpus directory, absolute; it need not exist.
function(tolvane_corpus_dir out)
  set(dir "${TOLVANE_CORPUS_DIR}")
  if(NOT dir)
    set(dir "$ENV{TOLVANE_CORPUS_DIR}")
  endif()
  if(NOT dir)
    set(dir "${CMAKE_SOURCE_DIR}/../shared/corpus")
  endif()
  cmake_path(ABSOLUTE_PATH dir NORMALIZE)
  set(${out} "${dir}" PARENT_SCOPE)
endfunction()
