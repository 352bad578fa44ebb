# Windows, i686. Doubles in SSE registers, as on x86_64: the x87 unit's
# extended precision can turn "2,3" into 22 tenths.
set(TARNELLCD_MINGW_ARCH i686)
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
