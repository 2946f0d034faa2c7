// Setting the boost factors.
#include "audio/boost.h"

#include "compiler.h"
#include "helper_state.h"
#include "kelvraHelper.h"

#if KELVRA_X86
#include <xmmintrin.h>
#endif

namespace {

#if KELVRA_X86
// Round to nearest, every exception masked, no flush to zero, no
// denormals-are-zero, no flag set.
constexpr unsigned DEFAULT_MXCSR = 0x1F80;
// Keeps a value in an SSE register at this point, so that the compiler
// cannot move the arithmetic that makes or uses it across the changes of
// the control word around it.
#define KELVRA_PIN_IN_REGISTER(value) __asm__ volatile("" : "+x"(value))
#elif KELVRA_AARCH64
// Round to nearest, no flush to zero, no default NaN, no trap enabled.
constexpr unsigned long long DEFAULT_FPCR = 0;
// The same, for a SIMD and floating-point register.
#define KELVRA_PIN_IN_REGISTER(value) __asm__ volatile("" : "+w"(value))
#else
// Elsewhere the control register is not touched, so nothing is to be kept
// apart from it.
#define KELVRA_PIN_IN_REGISTER(value) static_cast<void>(value)
#endif

}  // namespace

float boostFactorFromPercentage(std::int32_t percentage) {
    // The two roundings (the product to double, the double to float) depend
    // on the thread's floating-point control register, which hosts and
    // plug-ins change; run them in the default mode and give the caller back
    // its control and status, flags included. On x86 nothing here uses the
    // x87 unit.
#if KELVRA_X86
    const unsigned callerState = _mm_getcsr();
    _mm_setcsr(DEFAULT_MXCSR);
#elif KELVRA_AARCH64
    const unsigned long long callerControl = __builtin_aarch64_get_fpcr64();
    const unsigned long long callerStatus = __builtin_aarch64_get_fpsr64();
    __builtin_aarch64_set_fpcr64(DEFAULT_FPCR);
#endif
    double product = static_cast<double>(percentage);
    KELVRA_PIN_IN_REGISTER(product);
    product *= 0.01;
    float factor = static_cast<float>(product);
    KELVRA_PIN_IN_REGISTER(factor);
#if KELVRA_X86
    _mm_setcsr(callerState);
#elif KELVRA_AARCH64
    __builtin_aarch64_set_fpsr64(callerStatus);
    __builtin_aarch64_set_fpcr64(callerControl);
#endif
    return factor;
}

extern "C" void KELVRA_HELPER_CALL kelvraHelper_audio_setBoostPercentages(int32_t first, int32_t second) {
    helperState.firstChannelBoost.store(boostFactorFromPercentage(first), std::memory_order_relaxed);
    helperState.secondChannelBoost.store(boostFactorFromPercentage(second), std::memory_order_relaxed);
}
