// The channel boost: DSP functions that scale 16-bit samples in place by the
// module-wide factors. They run on the audio library's thread for every
// buffer, so they allocate nothing, lock nothing and call nothing outside
// this module.
//
// Every DSP function gives exactly the result of the plain arithmetic: the
// sample times its channel's float factor, formed without rounding error,
// truncated toward zero and saturated to 16 bits. Each exists once per
// instruction set; the library picks one set at process attach.
#pragma once

#include <cstdint>

#include "vendor_api.h"

extern "C" {
// SSE2, the baseline of every x86 processor this library runs on.
void VENDOR_CALL monoBoostDspSse2(vendor::HDSP handle, vendor::DWORD channel, void *buffer, vendor::DWORD length,
                                  void *user);
void VENDOR_CALL stereoBoostDspSse2(vendor::HDSP handle, vendor::DWORD channel, void *buffer, vendor::DWORD length,
                                    void *user);
// AVX2: only where cpuRunsAvx2() says so.
void VENDOR_CALL monoBoostDspAvx2(vendor::HDSP handle, vendor::DWORD channel, void *buffer, vendor::DWORD length,
                                  void *user);
void VENDOR_CALL stereoBoostDspAvx2(vendor::HDSP handle, vendor::DWORD channel, void *buffer, vendor::DWORD length,
                                    void *user);
}

// The DSP functions of one instruction set: mono scales every sample by the
// first factor, stereo the first sample of each frame by the first factor
// and the second by the second.
struct BoostPath {
    const char *name;
    vendor::DspProc mono;
    vendor::DspProc stereo;
};

extern const BoostPath SSE2_BOOST_PATH;
extern const BoostPath AVX2_BOOST_PATH;

// Whether the processor has AVX2 and the operating system saves its
// registers across thread switches.
bool cpuRunsAvx2();
// The fastest path that this machine runs.
const BoostPath &bestBoostPath();

// Percentage to factor: the float nearest to the double nearest to
// percentage times 0.01, whatever the calling thread's floating-point
// state, which is left exactly as it was.
float boostFactorFromPercentage(std::int32_t percentage);
