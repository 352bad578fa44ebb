# The technicians' guide as one HTML page: the Markdown made HTML by the
# Markdown library's converter, set in a page of our own (title, the
# printable look). Run as a script:
#   cmake -DCMARK=... -DGUIDE=docs/instrukcja.md -DPAGE=docs/guide_page.html.in
#         -DOUT=build/instrukcja.html -P cmake/guide_html.cmake
cmake_minimum_required(VERSION 3.25)
execute_process(
  COMMAND ${CMARK} --extension table --to html ${GUIDE}
  OUTPUT_VARIABLE TARNELLCD_GUIDE_BODY
  RESULT_VARIABLE converted
  ERROR_VARIABLE converter_said)
if(NOT converted EQUAL 0)
  message(FATAL_ERROR "the guide could not be made HTML (${CMARK}): ${converter_said}")
endif()
file(STRINGS ${GUIDE} title LIMIT_COUNT 1 REGEX "^# ")
string(REGEX REPLACE "^# " "" TARNELLCD_GUIDE_TITLE "${title}")
# Replaced, not configured: the guide's own text may hold anything.
file(READ ${PAGE} page)
string(REPLACE "@TARNELLCD_GUIDE_TITLE@" "${TARNELLCD_GUIDE_TITLE}" page "${page}")
string(REPLACE "@TARNELLCD_GUIDE_BODY@" "${TARNELLCD_GUIDE_BODY}" page "${page}")
file(WRITE ${OUT} "${page}")
