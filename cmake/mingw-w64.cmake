# Cross-compiling for Windows with Debian's mingw-w64 (posix threads); the
# per-architecture files set TARNELLCD_MINGW_ARCH and include this one.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${TARNELLCD_MINGW_ARCH})
set(CMAKE_C_COMPILER ${TARNELLCD_MINGW_ARCH}-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER ${TARNELLCD_MINGW_ARCH}-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER ${TARNELLCD_MINGW_ARCH}-w64-mingw32-windres)
# The Windows Qt (CMAKE_PREFIX_PATH) is a root of its own, beside the
# compiler's.
set(CMAKE_FIND_ROOT_PATH /usr/${TARNELLCD_MINGW_ARCH}-w64-mingw32 ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# One .exe that runs without the compiler's DLLs beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
