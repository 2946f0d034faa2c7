# clang in MSVC mode with lld-link, and no C runtime (there is none here):
# the programs built with it have their own entry point and import only
# what they declare. KELVRA_CLANG and KELVRA_MSVC_TARGET (a target triple)
# come from the command line.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER ${KELVRA_CLANG})
set(CMAKE_C_COMPILER_TARGET ${KELVRA_MSVC_TARGET})
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES KELVRA_CLANG KELVRA_MSVC_TARGET)
# Nothing to link a test program against, and none of the Windows SDK's
# libraries that CMake would add.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
set(CMAKE_C_STANDARD_LIBRARIES "" CACHE STRING "")
