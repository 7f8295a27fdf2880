# Makes the one file of the web page: cmake -DPAGE=web/page.html
# -DPAGE_SCRIPT=web/page.js -DMODULE=tolvane.js -DWORKER=web/worker.js
# -DOUT=tolvane.html -P assemble_page.cmake. The worker's source is the
# tool's module followed by the worker's own script, kept in the page as
# text from which the page starts its worker.

file(READ ${PAGE} page)
file(READ ${PAGE_SCRIPT} page_script)
file(READ ${MODULE} module)
file(READ ${WORKER} worker)
set(worker_source "${module}\n${worker}")
# Inside a script element, text that closes one would end it early.
foreach(script page_script worker_source)
  string(TOLOWER "${${script}}" lowered)
  string(FIND "${lowered}" "</script" closing)
  if(NOT closing EQUAL -1)
    message(FATAL_ERROR "The page's ${script} holds \"</script\", which would end its element")
  endif()
endforeach()
string(REPLACE "@TOLVANE_WORKER_SCRIPT@" "${worker_source}" page "${page}")
string(REPLACE "@TOLVANE_PAGE_SCRIPT@" "${page_script}" page "${page}")
file(WRITE ${OUT} "${page}")
