# The guide the programs carry: docs/instrukcja.md made HTML at build time,
# beside the programs with its pictures (build/instrukcja.html, build/img/),
# where the site window's Pomoc finds it and the packages take it from.
find_program(TARNELLCD_CMARK cmark-gfm REQUIRED)
file(GLOB guide_pictures CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/img/*.png)
set(TARNELLCD_GUIDE_HTML ${CMAKE_BINARY_DIR}/instrukcja.html)
# The page the site window's F1 opens, leading to the guide's section on
# that window (guide_place.cpp names it).
set(TARNELLCD_SITE_GUIDE_HTML ${CMAKE_BINARY_DIR}/instrukcja-obiekt.html)
add_custom_command(
  OUTPUT ${TARNELLCD_GUIDE_HTML} ${TARNELLCD_SITE_GUIDE_HTML}
  COMMAND
    ${CMAKE_COMMAND} -DCMARK=${TARNELLCD_CMARK} -DGUIDE=${PROJECT_SOURCE_DIR}/docs/instrukcja.md
    -DPAGE=${PROJECT_SOURCE_DIR}/docs/guide_page.html.in -DOUT=${TARNELLCD_GUIDE_HTML}
    -DSECTION_PAGE=${TARNELLCD_SITE_GUIDE_HTML} -DSECTION_ANCHOR=okno-obiektu -P
    ${PROJECT_SOURCE_DIR}/cmake/guide_html.cmake
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${CMAKE_BINARY_DIR}/img
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/docs/img ${CMAKE_BINARY_DIR}/img
  DEPENDS ${PROJECT_SOURCE_DIR}/docs/instrukcja.md ${PROJECT_SOURCE_DIR}/docs/guide_page.html.in
          ${PROJECT_SOURCE_DIR}/cmake/guide_html.cmake ${guide_pictures}
  COMMENT "The guide as HTML"
  VERBATIM)
add_custom_target(tarnellcd_guide ALL DEPENDS ${TARNELLCD_GUIDE_HTML})
