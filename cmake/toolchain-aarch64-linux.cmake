# Cross-compiling for 64-bit ARM Linux with Debian's aarch64-linux-gnu
# toolchain; the programs of the build run under qemu-user with the sysroot
# of Debian's arm64 cross libc.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(KELVRA_AARCH64_SYSROOT /usr/aarch64-linux-gnu)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# Appended, so that a host's own prefixes passed in CMAKE_FIND_ROOT_PATH stay.
list(APPEND CMAKE_FIND_ROOT_PATH ${KELVRA_AARCH64_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# No binfmt registration is assumed: every program of the build runs
# through the emulator, which ctest and the tests' scripts use.
find_program(KELVRA_QEMU_AARCH64 qemu-aarch64 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${KELVRA_QEMU_AARCH64} -L ${KELVRA_AARCH64_SYSROOT})
