// What the benchmarks time, shared by the Google Benchmark program and the
// Windows harness: the module's DSP functions, and beside them the two
// floors that bound what they can cost: a memcpy of the buffer (memory) and
// a plain loop with the same exact arithmetic on one constant factor per
// channel (arithmetic).
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "audio/boost.h"
#include "kelvraHelper.h"

namespace bench {

// -100 % and 100 %: every pass leaves the magnitudes as they were, so that
// repeated passes over one buffer keep the same data, and a multiplication
// by one still has to be done.
constexpr std::int32_t FIRST_PERCENTAGE = -100;
constexpr std::int32_t SECOND_PERCENTAGE = 100;

constexpr std::size_t BUFFER_BYTES[] = {1024, 16 * 1024, 256 * 1024};

// The floors read their factors once per buffer through a volatile, so that
// the compiler cannot fold a factor of one away.
inline volatile float floorFactors[2];

inline void setPercentages() {
    kelvraHelper_audio_setBoostPercentages(FIRST_PERCENTAGE, SECOND_PERCENTAGE);
    floorFactors[0] = boostFactorFromPercentage(FIRST_PERCENTAGE);
    floorFactors[1] = boostFactorFromPercentage(SECOND_PERCENTAGE);
}

inline std::int16_t exactBoost(std::int16_t sample, float factor) {
    double product = static_cast<double>(sample) * static_cast<double>(factor);
    product = product > 32767.0 ? 32767.0 : product;
    product = product < -32768.0 ? -32768.0 : product;
    return static_cast<std::int16_t>(product);
}

inline void monoFloor(std::int16_t *samples, std::size_t bytes) {
    const float factor = floorFactors[0];
    for (std::size_t i = 0; i < bytes / 2; ++i)
        samples[i] = exactBoost(samples[i], factor);
}

inline void stereoFloor(std::int16_t *samples, std::size_t bytes) {
    const float first = floorFactors[0], second = floorFactors[1];
    for (std::size_t i = 0; i < bytes / 4; ++i) {
        samples[2 * i] = exactBoost(samples[2 * i], first);
        samples[2 * i + 1] = exactBoost(samples[2 * i + 1], second);
    }
}

// A buffer of noise-like audio at about half scale, and a second one to copy into.
struct Buffers {
    explicit Buffers(std::size_t bytes) : samples(bytes / 2), copy(bytes / 2) {
        std::uint32_t state = 12345;
        for (std::int16_t &sample : samples) {
            state = state * 1664525u + 1013904223u;
            sample = static_cast<std::int16_t>(static_cast<std::int32_t>(state >> 16) - 32768) / 2;
        }
    }
    std::size_t bytes() const { return samples.size() * 2; }
    std::vector<std::int16_t> samples, copy;
};

enum class Kernel { Memcpy, MonoFloor, MonoBoostDsp, StereoFloor, StereoBoostDsp };
constexpr Kernel KERNELS[] = {Kernel::Memcpy, Kernel::MonoFloor, Kernel::MonoBoostDsp, Kernel::StereoFloor,
                              Kernel::StereoBoostDsp};

inline const char *kernelName(Kernel kernel) {
    switch (kernel) {
    case Kernel::Memcpy:
        return "memcpy";
    case Kernel::MonoFloor:
        return "monoFloor";
    case Kernel::MonoBoostDsp:
        return "monoBoostDsp";
    case Kernel::StereoFloor:
        return "stereoFloor";
    case Kernel::StereoBoostDsp:
        return "stereoBoostDsp";
    }
    return "?";
}

inline void runKernel(Kernel kernel, Buffers &buffers) {
    const auto length = static_cast<vendor::DWORD>(buffers.bytes());
    switch (kernel) {
    case Kernel::Memcpy:
        std::memcpy(buffers.copy.data(), buffers.samples.data(), buffers.bytes());
        break;
    case Kernel::MonoFloor:
        monoFloor(buffers.samples.data(), buffers.bytes());
        break;
    case Kernel::MonoBoostDsp:
        monoBoostDsp(1, 2, buffers.samples.data(), length, nullptr);
        break;
    case Kernel::StereoFloor:
        stereoFloor(buffers.samples.data(), buffers.bytes());
        break;
    case Kernel::StereoBoostDsp:
        stereoBoostDsp(1, 2, buffers.samples.data(), length, nullptr);
        break;
    }
}

// One second of 48 kHz stereo, boosted in buffers of 1024 frames as an
// audio library would hand them over.
constexpr std::size_t REAL_TIME_FRAMES = 48000;
constexpr std::size_t REAL_TIME_BUFFER_FRAMES = 1024;

inline void boostOneSecond(Buffers &second) {
    for (std::size_t frame = 0; frame < REAL_TIME_FRAMES; frame += REAL_TIME_BUFFER_FRAMES) {
        const std::size_t frames = std::min(REAL_TIME_BUFFER_FRAMES, REAL_TIME_FRAMES - frame);
        stereoBoostDsp(1, 2, second.samples.data() + 2 * frame, static_cast<vendor::DWORD>(frames * 4), nullptr);
    }
}

}  // namespace bench
