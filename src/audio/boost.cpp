#include "audio/boost.h"

#include "helper_state.h"
#include "kelvraHelper.h"

namespace {

constexpr vendor::DWORD SAMPLE_BYTES = 2;

// The factor is read afresh for every sample so that a change from the host
// thread takes effect at once, even in the middle of a buffer. The product of
// a 16-bit sample and a float is exact in double; out-of-range products
// saturate rather than wrap, and the rest truncate toward zero.
inline std::int16_t boostSample(std::int16_t sample, const BoostFactor &factor) {
    double product = static_cast<double>(sample) * static_cast<double>(factor.load(std::memory_order_relaxed));
    product = product > 32767.0 ? 32767.0 : product;
    product = product < -32768.0 ? -32768.0 : product;
    return static_cast<std::int16_t>(product);
}

}  // namespace

extern "C" void VENDOR_CALL monoBoostDsp(vendor::HDSP, vendor::DWORD, void *buffer, vendor::DWORD length, void *) {
    auto *samples = static_cast<std::int16_t *>(buffer);
    const vendor::DWORD count = length / SAMPLE_BYTES;
    for (vendor::DWORD i = 0; i < count; ++i)
        samples[i] = boostSample(samples[i], helperState.firstChannelBoost);
}

extern "C" void VENDOR_CALL stereoBoostDsp(vendor::HDSP, vendor::DWORD, void *buffer, vendor::DWORD length, void *) {
    auto *samples = static_cast<std::int16_t *>(buffer);
    const vendor::DWORD frames = length / (2 * SAMPLE_BYTES);
    for (vendor::DWORD i = 0; i < frames; ++i) {
        samples[2 * i] = boostSample(samples[2 * i], helperState.firstChannelBoost);
        samples[2 * i + 1] = boostSample(samples[2 * i + 1], helperState.secondChannelBoost);
    }
}

extern "C" void KELVRA_HELPER_CALL kelvraHelper_audio_setBoostPercentages(int32_t first, int32_t second) {
    helperState.firstChannelBoost.store(boostFactorFromPercentage(first), std::memory_order_relaxed);
    helperState.secondChannelBoost.store(boostFactorFromPercentage(second), std::memory_order_relaxed);
}
