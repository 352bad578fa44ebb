# The build's version, 1.0.N with N the number of commits it was built
# from, stamped at every build (not only at configure) so that each commit's
# programs say their own. tarnellcd_version: the header that says it
# (tarnellcd_version.h); version.txt in the build folder for the packages.
add_custom_target(tarnellcd_version_stamp
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${PROJECT_SOURCE_DIR} -DOUT=${PROJECT_BINARY_DIR}
          -DMAJOR=${PROJECT_VERSION_MAJOR} -DMINOR=${PROJECT_VERSION_MINOR}
          -P ${PROJECT_SOURCE_DIR}/cmake/version_stamp.cmake
  BYPRODUCTS ${PROJECT_BINARY_DIR}/generated/tarnellcd_version.h ${PROJECT_BINARY_DIR}/version.txt
  VERBATIM)
add_library(tarnellcd_version INTERFACE)
target_include_directories(tarnellcd_version INTERFACE ${PROJECT_BINARY_DIR}/generated)
add_dependencies(tarnellcd_version tarnellcd_version_stamp)
