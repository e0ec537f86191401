# Cross build for 64-bit Windows with mingw-w64 (posix thread model, static runtime).
# Kept building cleanly; the 32-bit build is the one that is run and tested.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(TOLVO_MINGW_TRIPLET x86_64-w64-mingw32)

set(CMAKE_C_COMPILER   ${TOLVO_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TOLVO_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER  ${TOLVO_MINGW_TRIPLET}-windres)
set(TOLVO_WIDL         ${TOLVO_MINGW_TRIPLET}-widl)
# stdole2.tlb is only read for importlib; the 32-bit copy from wine32 serves both
# widths, so the 64-bit build needs no 64-bit Wine.
set(TOLVO_WIDL_LIBDIR  /usr/lib/i386-linux-gnu/wine/i386-windows)

set(CMAKE_FIND_ROOT_PATH /usr/${TOLVO_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(TOLVO_WINE_ARCH win64)
