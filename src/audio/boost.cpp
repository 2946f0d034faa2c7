// Setting the boost factors.
#include "audio/boost.h"

#include <string.h>

#include "audio/fp_control.h"
#include "helper_state.h"
#include "kelvraHelper.h"

float boostFactorFromPercentage(int32_t percentage) {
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

uint32_t boostFactorBits(float factor) {
    uint32_t bits;
    memcpy(&bits, &factor, sizeof bits);
    return bits;
}

uint64_t boostFactorsWord(float first, float second) {
    return boostword::of(boostFactorBits(first), boostFactorBits(second));
}

extern "C" void KELVRA_HELPER_CALL kelvraHelper_audio_setBoostPercentages(int32_t first, int32_t second) {
    // One store of both factors: a DSP function reads either the setting
    // before or this one, never half of each. Nothing else is published
    // with the word, so relaxed order suffices.
    helperState.channelBoosts.store(
        boostFactorsWord(boostFactorFromPercentage(first), boostFactorFromPercentage(second)));
}
