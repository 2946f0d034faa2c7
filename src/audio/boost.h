// The boost factors: what the setter stores for a percentage. The DSP
// functions that apply them are the boost paths (boost_paths.h).
#pragma once

#include <stdint.h>

// [any thread] Percentage to factor: the float nearest to the double nearest
// to percentage times 0.01, whatever the calling thread's floating-point
// state, which is left exactly as it was.
float boostFactorFromPercentage(int32_t percentage);

// [any thread] The bit pattern of a factor, and the word of both factors as
// the setter stores it (helper_state.h).
uint32_t boostFactorBits(float factor);
uint64_t boostFactorsWord(float first, float second);
