# What each Linux cross toolchain file here shares, for Debian's GNU cross
# toolchain of KELVRA_LINUX_TRIPLE: its compilers, the sysroot of its cross
# libc (/usr/<triple>) as the only place libraries, headers and packages are
# found in, and, with KELVRA_QEMU set, that qemu-user program with the
# sysroot as the emulator every program of the build runs through (no
# binfmt registration is assumed; ctest and the tests' scripts use it).
set(CMAKE_SYSTEM_NAME Linux)
set(KELVRA_LINUX_SYSROOT /usr/${KELVRA_LINUX_TRIPLE})

set(CMAKE_C_COMPILER ${KELVRA_LINUX_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${KELVRA_LINUX_TRIPLE}-g++)

# Appended, so that a host's own prefixes passed in CMAKE_FIND_ROOT_PATH stay.
list(APPEND CMAKE_FIND_ROOT_PATH ${KELVRA_LINUX_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

if(KELVRA_QEMU)
    find_program(KELVRA_QEMU_PROGRAM ${KELVRA_QEMU} REQUIRED)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${KELVRA_QEMU_PROGRAM} -L ${KELVRA_LINUX_SYSROOT})
endif()
