# Building for 32-bit x86 Linux with Debian's i686-linux-gnu cross compiler.
# The programs of the build run natively on an x86-64 machine with Debian's
# i386 C and C++ runtimes (libc6:i386, libstdc++6:i386), which the setup
# installs; there is no emulator.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(KELVRA_I686_SYSROOT /usr/i686-linux-gnu)

set(CMAKE_C_COMPILER i686-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER i686-linux-gnu-g++)

# Appended, so that a host's own prefixes passed in CMAKE_FIND_ROOT_PATH stay.
list(APPEND CMAKE_FIND_ROOT_PATH ${KELVRA_I686_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
