# Cross-compiling for 32-bit ARM Linux (ARMv7, hard-float ABI) with Debian's
# arm-linux-gnueabihf toolchain; the programs of the build run under
# qemu-user with the sysroot of Debian's armhf cross libc.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(KELVRA_ARMHF_SYSROOT /usr/arm-linux-gnueabihf)

set(CMAKE_C_COMPILER arm-linux-gnueabihf-gcc)
set(CMAKE_CXX_COMPILER arm-linux-gnueabihf-g++)
# GCC notes that it passes some C++ types (the C++ library's iterators among
# them) otherwise than GCC before 7.1 did: a concern only where code of both
# is linked together, which nothing here is, and the library's exports
# pass integers and pointers alone. The notes would hide real warnings.
set(CMAKE_C_FLAGS_INIT "-Wno-psabi")
set(CMAKE_CXX_FLAGS_INIT "-Wno-psabi")

# Appended, so that a host's own prefixes passed in CMAKE_FIND_ROOT_PATH stay.
list(APPEND CMAKE_FIND_ROOT_PATH ${KELVRA_ARMHF_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# No binfmt registration is assumed: every program of the build runs
# through the emulator, which ctest and the tests' scripts use.
find_program(KELVRA_QEMU_ARM qemu-arm REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${KELVRA_QEMU_ARM} -L ${KELVRA_ARMHF_SYSROOT})
