// Setting the boost factors.
#include "audio/boost.h"

#include <xmmintrin.h>

#include "compiler.h"
#include "helper_state.h"
#include "kelvraHelper.h"

namespace {

// Round to nearest, every exception masked, no flush to zero, no
// denormals-are-zero, no flag set.
constexpr unsigned DEFAULT_MXCSR = 0x1F80;

// Keeps a value in an SSE register at this point, so that the compiler
// cannot move the arithmetic that makes or uses it across the changes of
// the control word around it.
#define KELVRA_PIN_IN_REGISTER(value) __asm__ volatile("" : "+x"(value))

}  // namespace

float boostFactorFromPercentage(std::int32_t percentage) {
    // The two roundings (the product to double, the double to float) depend
    // on the thread's SSE control word, which hosts and plug-ins change; run
    // them in the default mode and give the caller back its control and
    // status word, flags included. Nothing here uses the x87 unit.
    const unsigned callerState = _mm_getcsr();
    _mm_setcsr(DEFAULT_MXCSR);
    double product = static_cast<double>(percentage);
    KELVRA_PIN_IN_REGISTER(product);
    product *= 0.01;
    float factor = static_cast<float>(product);
    KELVRA_PIN_IN_REGISTER(factor);
    _mm_setcsr(callerState);
    return factor;
}

extern "C" void KELVRA_HELPER_CALL kelvraHelper_audio_setBoostPercentages(int32_t first, int32_t second) {
    helperState.firstChannelBoost.store(boostFactorFromPercentage(first), std::memory_order_relaxed);
    helperState.secondChannelBoost.store(boostFactorFromPercentage(second), std::memory_order_relaxed);
}
