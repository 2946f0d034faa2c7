# Cross-compiling for 32-bit x86 Windows with mingw-w64.
set(CMAKE_SYSTEM_PROCESSOR x86)
set(KELVRA_MINGW_PREFIX i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
