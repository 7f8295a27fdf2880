# Renders the man page MAN as HTML into OUT with GROFF, without the
# creation date that groff writes into a comment, so that the same sources
# make the same page, and the same zip, whenever they are built.
execute_process(COMMAND ${GROFF} -man -Thtml ${MAN} OUTPUT_VARIABLE html RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "groff could not render ${MAN} as HTML (status ${status})")
endif()
string(REGEX REPLACE "<!-- CreationDate:[^\n]*-->\n" "" html "${html}")
file(WRITE ${OUT} "${html}")
