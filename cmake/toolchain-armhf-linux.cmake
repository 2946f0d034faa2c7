# Cross-compiling for 32-bit ARM Linux (ARMv7, hard-float ABI) with Debian's
# arm-linux-gnueabihf toolchain; the programs of the build run under
# qemu-user with the sysroot of Debian's armhf cross libc.
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(KELVRA_LINUX_TRIPLE arm-linux-gnueabihf)
set(KELVRA_QEMU qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
# GCC notes that it passes some C++ types (the C++ library's iterators among
# them) otherwise than GCC before 7.1 did: a concern only where code of both
# is linked together, which nothing here is, and the library's exports
# pass integers and pointers alone. The notes would hide real warnings.
set(CMAKE_C_FLAGS_INIT "-Wno-psabi")
set(CMAKE_CXX_FLAGS_INIT "-Wno-psabi")
