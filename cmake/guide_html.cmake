# The technicians' guide as one HTML page: the Markdown made HTML by the
# Markdown library's converter, set in a page of our own (title, the
# printable look), each heading given an anchor and the page a table of
# contents made from its headings. Run as a script:
#   cmake -DCMARK=... -DGUIDE=docs/instrukcja.md -DPAGE=docs/guide_page.html.in
#         -DOUT=build/instrukcja.html -P cmake/guide_html.cmake
cmake_minimum_required(VERSION 3.25)

# A heading's anchor, the one rule the guide's own links (#…) are written
# by: its text without markup and without the chapter's number ("6. "),
# Polish letters folded to ASCII, lower case, each run of other characters
# one "-". "6. Cały obiekt" is caly-obiekt, "8. Wiersz poleceń:
# <code>tarnellcd-cli</code>" is wiersz-polecen-tarnellcd-cli.
function(guide_anchor heading out)
  string(REGEX REPLACE "<[^>]*>" "" text "${heading}")
  string(REGEX REPLACE "&[a-z]+;" " " text "${text}")
  string(REGEX REPLACE "^[0-9]+\\. " "" text "${text}")
  foreach(pair "ą:a" "Ą:a" "ć:c" "Ć:c" "ę:e" "Ę:e" "ł:l" "Ł:l" "ń:n" "Ń:n" "ó:o" "Ó:o" "ś:s"
               "Ś:s" "ź:z" "Ź:z" "ż:z" "Ż:z")
    string(REPLACE ":" ";" pair "${pair}")
    list(GET pair 0 letter)
    list(GET pair 1 folded)
    string(REPLACE "${letter}" "${folded}" text "${text}")
  endforeach()
  string(TOLOWER "${text}" text)
  string(REGEX REPLACE "[^a-z0-9]+" "-" text "${text}")
  string(REGEX REPLACE "^-|-$" "" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

execute_process(
  COMMAND ${CMARK} --extension table --to html ${GUIDE}
  OUTPUT_VARIABLE body
  RESULT_VARIABLE converted
  ERROR_VARIABLE converter_said)
if(NOT converted EQUAL 0)
  message(FATAL_ERROR "the guide could not be made HTML (${CMARK}): ${converter_said}")
endif()

# Walked heading by heading rather than as a list: a heading's HTML may hold
# a ";" (an entity), which a CMake list would split.
set(rest "${body}")
set(TARNELLCD_GUIDE_BODY "")
set(anchors "")
set(contents "")
set(in_chapter FALSE)
set(in_sections FALSE)
# Ends the contents' chapter entry open so far, and its list of sections.
macro(close_chapter)
  if(in_sections)
    string(APPEND contents "</ul>")
  endif()
  if(in_chapter)
    string(APPEND contents "</li>\n")
  endif()
endmacro()
while(rest MATCHES "<h([1-6])>([^\n]*)</h[1-6]>")
  set(whole "${CMAKE_MATCH_0}")
  set(level "${CMAKE_MATCH_1}")
  set(inner "${CMAKE_MATCH_2}")
  string(FIND "${rest}" "${whole}" at)
  string(SUBSTRING "${rest}" 0 ${at} before)
  string(LENGTH "${whole}" length)
  math(EXPR after "${at} + ${length}")
  string(SUBSTRING "${rest}" ${after} -1 rest)
  guide_anchor("${inner}" anchor)
  if(anchor STREQUAL "" OR anchor IN_LIST anchors OR anchor STREQUAL "spis-tresci")
    # Links name anchors by hand: a second heading of the same anchor would
    # take the first one's links silently.
    message(FATAL_ERROR "the guide's heading '${inner}' has the anchor '${anchor}', "
                        "empty or already taken: name it otherwise")
  endif()
  list(APPEND anchors "${anchor}")
  string(APPEND TARNELLCD_GUIDE_BODY "${before}<h${level} id=\"${anchor}\">${inner}</h${level}>")
  # The contents: every chapter (##) with its sections (###).
  set(entry "<a href=\"#${anchor}\">${inner}</a>")
  if(level EQUAL 2)
    close_chapter()
    string(APPEND contents "<li>${entry}")
    set(in_chapter TRUE)
    set(in_sections FALSE)
  elseif(level EQUAL 3 AND in_chapter)
    if(NOT in_sections)
      string(APPEND contents "\n<ul>\n")
      set(in_sections TRUE)
    endif()
    string(APPEND contents "<li>${entry}</li>\n")
  endif()
endwhile()
string(APPEND TARNELLCD_GUIDE_BODY "${rest}")
close_chapter()
# The contents after the opening (the title, the warning), before chapter 1.
set(contents "<nav id=\"spis-tresci\" class=\"spis-tresci\">\n<p><strong>Spis treści</strong></p>\n<ul>\n${contents}</ul>\n</nav>\n")
string(FIND "${TARNELLCD_GUIDE_BODY}" "<h2 " first_chapter)
if(first_chapter LESS 0)
  message(FATAL_ERROR "the guide has no chapter (## heading)")
endif()
string(SUBSTRING "${TARNELLCD_GUIDE_BODY}" 0 ${first_chapter} intro)
string(SUBSTRING "${TARNELLCD_GUIDE_BODY}" ${first_chapter} -1 chapters)
set(TARNELLCD_GUIDE_BODY "${intro}${contents}${chapters}")

file(STRINGS ${GUIDE} title LIMIT_COUNT 1 REGEX "^# ")
string(REGEX REPLACE "^# " "" TARNELLCD_GUIDE_TITLE "${title}")
# Replaced, not configured: the guide's own text may hold anything.
file(READ ${PAGE} page)
string(REPLACE "@TARNELLCD_GUIDE_TITLE@" "${TARNELLCD_GUIDE_TITLE}" page "${page}")
string(REPLACE "@TARNELLCD_GUIDE_BODY@" "${TARNELLCD_GUIDE_BODY}" page "${page}")
file(WRITE ${OUT} "${page}")

# A page of its own that leads to one section (the site window's F1 opens
# it): a local file's "#section" does not survive every system's way of
# handing a file to the browser, a plain file name does.
if(DEFINED SECTION_PAGE)
  string(FIND "${TARNELLCD_GUIDE_BODY}" " id=\"${SECTION_ANCHOR}\"" section_found)
  if(section_found LESS 0)
    message(FATAL_ERROR "the guide has no section #${SECTION_ANCHOR} for ${SECTION_PAGE}")
  endif()
  get_filename_component(guide_name "${OUT}" NAME)
  set(target "${guide_name}#${SECTION_ANCHOR}")
  file(WRITE "${SECTION_PAGE}" "<!DOCTYPE html>
<html lang=\"pl\">
<head>
<meta charset=\"utf-8\">
<meta http-equiv=\"refresh\" content=\"0; url=${target}\">
<title>${TARNELLCD_GUIDE_TITLE}</title>
</head>
<body>
<p><a href=\"${target}\">${TARNELLCD_GUIDE_TITLE}</a></p>
</body>
</html>
")
endif()
