# Building for 32-bit x86 Linux with Debian's i686-linux-gnu cross compiler.
# The programs of the build run natively on an x86-64 machine with Debian's
# i386 C and C++ runtimes (libc6:i386, libstdc++6:i386), which the setup
# installs; there is no emulator.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(KELVRA_LINUX_TRIPLE i686-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
