# cmake -DSOURCE=… -DOUT=… -DMAJOR=1 -DMINOR=0 -P version_stamp.cmake
# Writes OUT/generated/tarnellcd_version.h and OUT/version.txt, each only
# when it changes, so that nothing rebuilds for a version that stayed.
# Where the commits cannot be counted (no git, not a checkout of its own,
# a shallow clone, whose count is short) the version is MAJOR.MINOR alone and the
# build number 0: no number is claimed that was not counted.
# The checkout must be the source's own, not one it was unpacked into.
execute_process(COMMAND git -C ${SOURCE} rev-parse --show-toplevel --is-shallow-repository
                OUTPUT_VARIABLE answer OUTPUT_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE no_git ERROR_QUIET)
string(REPLACE "\n" ";" answer "${answer}")
set(build 0)
set(version ${MAJOR}.${MINOR})
file(REAL_PATH ${SOURCE} source)
if(NOT no_git AND answer STREQUAL "${source};false")
  execute_process(COMMAND git -C ${SOURCE} rev-list --count HEAD
                  OUTPUT_VARIABLE count OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE failed ERROR_QUIET)
  if(NOT failed AND count MATCHES "^[0-9]+$")
    set(build ${count})
    set(version ${MAJOR}.${MINOR}.${count})
  endif()
endif()
set(header "// Written at build time by cmake/version_stamp.cmake.
#pragma once
#define TARNELLCD_VERSION \"${version}\"
#define TARNELLCD_VERSION_MAJOR ${MAJOR}
#define TARNELLCD_VERSION_MINOR ${MINOR}
#define TARNELLCD_VERSION_BUILD ${build}
")
file(CONFIGURE OUTPUT ${OUT}/generated/tarnellcd_version.h CONTENT "${header}")
file(CONFIGURE OUTPUT ${OUT}/version.txt CONTENT "${version}\n")
