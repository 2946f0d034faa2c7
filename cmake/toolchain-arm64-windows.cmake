# Cross-compiling for 64-bit ARM Windows with Debian's clang and lld. Debian
# has no C or C++ runtime for this target, and the library needs none: C++
# is compiled against clang's own headers and mingw-w64's CPU-independent
# Windows and C headers, with no C++ library header, and linked with
# -nostdlib against import libraries of the system DLLs that the build
# makes itself (cmake/arm64-windows/). The programs of the build run under
# Wine for ARM64 in an emulated arm64 root (cmake/wine.sh).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ARM64)
set(KELVRA_WINDOWS_TRIPLE aarch64-w64-windows-gnu)
# Targets without a C or C++ runtime: the library, the stand-in and the test
# programs bring the little they need (see tests/freestanding/).
set(KELVRA_NO_RUNTIME ON)

set(CMAKE_C_COMPILER clang-14)
set(CMAKE_CXX_COMPILER clang++-14)
set(CMAKE_C_COMPILER_TARGET ${KELVRA_WINDOWS_TRIPLE})
set(CMAKE_CXX_COMPILER_TARGET ${KELVRA_WINDOWS_TRIPLE})
set(CMAKE_RC_COMPILER llvm-windres-14)
set(CMAKE_RC_FLAGS_INIT "--target=aarch64-w64-mingw32 -I/usr/share/mingw-w64/include")

set(kelvra_mingw_headers /usr/share/mingw-w64/include)
# C's stdio as msvcrt.dll has it (not mingw-w64's own, which is in its
# runtime); C++ with no C++ library headers at all (the code built here
# includes only C headers: an x86 library's headers would describe another
# platform), without exceptions, RTTI or guarded statics, all of which need
# the C++ runtime; and no global object that needs a constructor, since
# nothing would run it. (-nostdinc++ goes to the linker too, which says so.)
set(kelvra_common_flags "-D__USE_MINGW_ANSI_STDIO=0 -isystem ${kelvra_mingw_headers}")
set(CMAKE_C_FLAGS_INIT "${kelvra_common_flags}")
set(CMAKE_CXX_FLAGS_INIT
    "-nostdinc++ -Wno-unused-command-line-argument ${kelvra_common_flags} -fno-exceptions -fno-rtti -fno-threadsafe-statics -Werror=global-constructors")
foreach(kind EXE SHARED MODULE)
    set(CMAKE_${kind}_LINKER_FLAGS_INIT "-fuse-ld=lld -nostdlib")
endforeach()
# No system library by default: each target names the import libraries it
# needs (a project that brings a runtime may set these). Without a runtime,
# try_compile's programs could not link.
set(CMAKE_C_STANDARD_LIBRARIES "" CACHE STRING "")
set(CMAKE_CXX_STANDARD_LIBRARIES "" CACHE STRING "")
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

# Binutils for Linux on 64-bit ARM read this target's PE files.
set(CMAKE_OBJDUMP aarch64-linux-gnu-objdump)
set(CMAKE_NM aarch64-linux-gnu-nm)
set(CMAKE_OBJCOPY llvm-objcopy-14)
# llvm-objcopy 14 cannot write one section of a PE file with a debug
# directory as raw bytes ("debug directory not found"); GNU objcopy can.
set(KELVRA_SECTION_OBJCOPY aarch64-linux-gnu-objcopy)
set(CMAKE_AR llvm-ar-14)
set(CMAKE_RANLIB llvm-ranlib-14)

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
