// The boost in 16-bit lanes on SSE2, eight samples a vector: the baseline of
// every x86 machine this library runs on.
#include "audio/boost_kernel.h"
#include "audio/boost_paths.h"
#include "audio/lanes_sse2.h"

#define KELVRA_LANES_TARGET KELVRA_SSE2
#include "audio/boost_lanes.h"

extern "C" KELVRA_SSE2 void VENDOR_CALL monoBoostDspSse2(vendor::HDSP, vendor::DWORD, void *buffer,
                                                         vendor::DWORD length, void *) {
    lanes::boostLanes<Sse2Lanes, 1>(buffer, length);
}

extern "C" KELVRA_SSE2 void VENDOR_CALL stereoBoostDspSse2(vendor::HDSP, vendor::DWORD, void *buffer,
                                                           vendor::DWORD length, void *) {
    lanes::boostLanes<Sse2Lanes, 2>(buffer, length);
}
