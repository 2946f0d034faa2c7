// The compilers that build this library: GCC and Clang, natively and as
// mingw-w64 for Windows. The boost relies on GNU inline assembly, function
// target attributes and the <cpuid.h> intrinsics; hosts built with MSVC link
// the DLL that mingw-w64 builds, through its import library.
#pragma once

#if !defined(__GNUC__)
#error "kelvraHelper builds with GCC or Clang (mingw-w64 for Windows); MSVC hosts link the built DLL"
#endif

// The instruction sets with boost paths of their own; every other build has
// the portable path alone. KELVRA_ARM is both ARM sets, whose NEON path is
// one source: 64-bit (KELVRA_AARCH64) and 32-bit with the hard-float ABI
// (KELVRA_ARM32, ARMv7, where NEON is optional).
#if defined(__x86_64__) || defined(__i386__)
#define KELVRA_X86 1
#elif defined(__aarch64__)
#define KELVRA_ARM 1
#define KELVRA_AARCH64 1
#elif defined(__arm__) && defined(__ARM_PCS_VFP)
#define KELVRA_ARM 1
#define KELVRA_ARM32 1
#endif

#define KELVRA_ALWAYS_INLINE inline __attribute__((always_inline))
#define KELVRA_UNLIKELY(condition) __builtin_expect(!!(condition), 0)
// Code of one function for an instruction set beyond the build's baseline.
#define KELVRA_TARGET(isa) __attribute__((target(isa)))
// Data of this library alone, declared so in every file that uses it: in
// position-independent code it is then reached relative to the code, not
// through the global offset table (or on Windows a .refptr pointer, which
// mingw-w64 reads for data that another DLL might export): one load fewer
// on entry to every DSP function. GCC for Windows ignores the attribute
// (and warns); its x86-64 builds use the small code model instead.
#if defined(_WIN32) && !defined(__clang__)
#define KELVRA_INTERNAL
#else
#define KELVRA_INTERNAL __attribute__((visibility("hidden")))
#endif
