// The channel boost: DSP functions that scale 16-bit samples in place by the
// module-wide factors. They run on the audio library's thread for every
// buffer, so they allocate nothing, lock nothing and call nothing outside
// this module.
#pragma once

#include <cstdint>

#include "vendor_api.h"

extern "C" {
// One-channel streams: every sample by the first factor.
void VENDOR_CALL monoBoostDsp(vendor::HDSP handle, vendor::DWORD channel, void *buffer, vendor::DWORD length,
                              void *user);
// Two-channel streams: first sample of each frame by the first factor, the
// second by the second factor.
void VENDOR_CALL stereoBoostDsp(vendor::HDSP handle, vendor::DWORD channel, void *buffer, vendor::DWORD length,
                                void *user);
}

// Percentage to factor: times the double 0.01, rounded to float.
inline float boostFactorFromPercentage(std::int32_t percentage) {
    return static_cast<float>(static_cast<double>(percentage) * 0.01);
}
