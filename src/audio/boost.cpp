// Setting the boost factors.
#include "audio/boost.h"

#include "audio/fp_control.h"
#include "helper_state.h"
#include "kelvraHelper.h"

float boostFactorFromPercentage(std::int32_t percentage) {
    // The two roundings (the product to double, the double to float) depend
    // on the thread's floating-point control register, which hosts and
    // plug-ins change; run them in the default mode and give the caller back
    // its control and status, flags included. The conversion of the integer
    // is exact in any mode.
    const fpcontrol::Saved caller = fpcontrol::enterDefault();
    double product = static_cast<double>(percentage);
    KELVRA_PIN_IN_REGISTER(product);
    product *= 0.01;
    float factor = static_cast<float>(product);
    KELVRA_PIN_IN_REGISTER(factor);
    fpcontrol::leave(caller);
    return factor;
}

extern "C" void KELVRA_HELPER_CALL kelvraHelper_audio_setBoostPercentages(int32_t first, int32_t second) {
    helperState.firstChannelBoost.store(boostFactorFromPercentage(first), std::memory_order_relaxed);
    helperState.secondChannelBoost.store(boostFactorFromPercentage(second), std::memory_order_relaxed);
    // Released after both stores: a DSP function that sees the new count
    // reads factors at least this new. Added, never stored, so that two
    // setters at once cannot make one count of two settings.
    helperState.boostSettings.fetch_add(1, std::memory_order_release);
}
