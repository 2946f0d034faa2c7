// The calling thread's floating-point control and status register, saved,
// set to the default mode for a short piece of arithmetic, and given back
// exactly as it was, flags included: MXCSR on x86 (nothing here uses the
// x87 unit), FPCR and FPSR on aarch64, FPSCR on 32-bit ARM. Elsewhere
// nothing is touched.
//
// [any thread] Everything here.
#pragma once

#include <stdint.h>

#include "compiler.h"

#if KELVRA_X86
#include <xmmintrin.h>
#endif

namespace fpcontrol {

#if KELVRA_X86
// Round to nearest, every exception masked, no flush to zero, no
// denormals-are-zero, no flag set.
constexpr uint32_t DEFAULT_MXCSR = 0x1F80;
struct Saved {
    uint32_t mxcsr;
};
KELVRA_ALWAYS_INLINE Saved enterDefault() {
    const Saved saved{_mm_getcsr()};
    _mm_setcsr(DEFAULT_MXCSR);
    return saved;
}
KELVRA_ALWAYS_INLINE void leave(const Saved &saved) { _mm_setcsr(saved.mxcsr); }
// Keeps a value in an SSE register at this point, so that the compiler
// cannot move the arithmetic that makes or uses it across the changes of
// the control register around it.
#define KELVRA_PIN_IN_REGISTER(value) __asm__ volatile("" : "+x"(value))

#elif KELVRA_AARCH64
// Round to nearest, no flush to zero, no default NaN, no trap enabled. Read
// and written by instruction (not by GCC's builtins, which clang lacks).
constexpr uint64_t DEFAULT_FPCR = 0;
struct Saved {
    uint64_t fpcr, fpsr;
};
KELVRA_ALWAYS_INLINE Saved enterDefault() {
    Saved saved;
    __asm__ volatile("mrs %0, fpcr" : "=r"(saved.fpcr));
    __asm__ volatile("mrs %0, fpsr" : "=r"(saved.fpsr));
    __asm__ volatile("msr fpcr, %0" : : "r"(DEFAULT_FPCR));
    return saved;
}
KELVRA_ALWAYS_INLINE void leave(const Saved &saved) {
    __asm__ volatile("msr fpsr, %0" : : "r"(saved.fpsr));
    __asm__ volatile("msr fpcr, %0" : : "r"(saved.fpcr));
}
// The same, for a SIMD and floating-point register.
#define KELVRA_PIN_IN_REGISTER(value) __asm__ volatile("" : "+w"(value))

#elif KELVRA_ARM32
// Round to nearest, no flush to zero, no default NaN, no trap enabled, no
// flag set, scalar operation (vector length and stride 0). FPSCR holds the
// control bits and the flags in one register.
constexpr uint32_t DEFAULT_FPSCR = 0;
struct Saved {
    uint32_t fpscr;
};
KELVRA_ALWAYS_INLINE Saved enterDefault() {
    Saved saved;
    __asm__ volatile("vmrs %0, fpscr" : "=r"(saved.fpscr));
    __asm__ volatile("vmsr fpscr, %0" : : "r"(DEFAULT_FPSCR));
    return saved;
}
KELVRA_ALWAYS_INLINE void leave(const Saved &saved) { __asm__ volatile("vmsr fpscr, %0" : : "r"(saved.fpscr)); }
// The same, for a VFP register.
#define KELVRA_PIN_IN_REGISTER(value) __asm__ volatile("" : "+w"(value))

#else
// Elsewhere the control register is not touched, so nothing is to be kept
// apart from it.
struct Saved {};
KELVRA_ALWAYS_INLINE Saved enterDefault() { return {}; }
KELVRA_ALWAYS_INLINE void leave(const Saved &) {}
#define KELVRA_PIN_IN_REGISTER(value) static_cast<void>(value)
#endif

}  // namespace fpcontrol
