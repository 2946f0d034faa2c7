# Cross-compiling for 64-bit x86 Windows with mingw-w64.
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(KELVRA_MINGW_PREFIX x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
