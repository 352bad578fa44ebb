# tarnellcd_version_info(target description): the program's icon as the
# resource MAINICON and its version information (1.0.N, the build's), on
# Windows builds only.
function(tarnellcd_version_info target description)
  if(NOT WIN32)
    return()
  endif()
  set(TARNELLCD_NAME ${target})
  set(TARNELLCD_DESCRIPTION ${description})
  set(TARNELLCD_ICON ${PROJECT_SOURCE_DIR}/data/icons/tarnellcd.ico)
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}_version_info.rc)
  configure_file(${PROJECT_SOURCE_DIR}/src/windows/version_info.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
  # windres reports no header it read: the stamp is named outright.
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS
                              ${PROJECT_BINARY_DIR}/generated/tarnellcd_version.h)
  target_link_libraries(${target} PRIVATE tarnellcd_version)
endfunction()
