# Cross-compiling for 64-bit ARM Linux with Debian's aarch64-linux-gnu
# toolchain; the programs of the build run under qemu-user with the sysroot
# of Debian's arm64 cross libc.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(KELVRA_LINUX_TRIPLE aarch64-linux-gnu)
set(KELVRA_QEMU qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
