# Cross build for 32-bit Windows with mingw-w64 (posix thread model, static runtime).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(TOLVO_MINGW_TRIPLET i686-w64-mingw32)

set(CMAKE_C_COMPILER   ${TOLVO_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TOLVO_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER  ${TOLVO_MINGW_TRIPLET}-windres)
set(TOLVO_WIDL         ${TOLVO_MINGW_TRIPLET}-widl)
# widl needs stdole2.tlb for importlib; Wine ships the 32-bit one here.
set(TOLVO_WIDL_LIBDIR  /usr/lib/i386-linux-gnu/wine/i386-windows)

set(CMAKE_FIND_ROOT_PATH /usr/${TOLVO_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(TOLVO_WINE_ARCH win32)
