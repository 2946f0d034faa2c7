// What the benchmark times, each on one buffer of interleaved 16-bit samples:
// the library's boost paths, and beside them what a host could pick instead
// and the floors that bound the cost:
//  - memcpy of the buffer into another, and every vector of it loaded and
//    stored in place (memory);
//  - the scalar exact loop: the same exact arithmetic as the library, one
//    sample at a time, factors read once per buffer;
//  - an 8.8 fixed-point gain on 16-bit lanes, (sample * gain + 128) >> 8
//    saturated, on SSE2 and on AVX2: the technique of general-purpose media
//    frameworks' volume filters, inexact by design.
#pragma once

#include <immintrin.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "audio/boost.h"
#include "audio/boost_paths.h"
#include "helper_state.h"
#include "kelvraHelper.h"

namespace bench {

// The factors of the kernels that read them once per buffer, through a
// volatile so that the compiler cannot fold them away.
inline volatile float bufferFactors[2];

inline void setPercentages(std::int32_t first, std::int32_t second) {
    kelvraHelper_audio_setBoostPercentages(first, second);
    bufferFactors[0] = boostFactorFromPercentage(first);
    bufferFactors[1] = boostFactorFromPercentage(second);
}

struct Buffer {
    std::int16_t *samples;
    std::size_t bytes;
    unsigned channels;
    std::int16_t *copy;  // memcpy's destination
};

inline std::int16_t exactBoost(std::int16_t sample, float factor) {
    double product = static_cast<double>(sample) * static_cast<double>(factor);
    product = product > 32767.0 ? 32767.0 : product;
    product = product < -32768.0 ? -32768.0 : product;
    return static_cast<std::int16_t>(product);
}

inline void scalarExact(const Buffer &buffer) {
    const float first = bufferFactors[0], second = bufferFactors[1];
    std::int16_t *const samples = buffer.samples;
    if (buffer.channels == 1) {
        const std::size_t count = buffer.bytes / 2;
        for (std::size_t i = 0; i < count; ++i)
            samples[i] = exactBoost(samples[i], first);
    } else {
        const std::size_t frames = buffer.bytes / 4;
        for (std::size_t i = 0; i < frames; ++i) {
            samples[2 * i] = exactBoost(samples[2 * i], first);
            samples[2 * i + 1] = exactBoost(samples[2 * i + 1], second);
        }
    }
}

inline std::int16_t fixedPointGain(float factor) {
    const float gain = std::round(factor * 256.0f);
    return static_cast<std::int16_t>(gain > 32767.0f ? 32767.0f : gain < -32768.0f ? -32768.0f : gain);
}

inline std::int16_t fixedPointSample(std::int16_t sample, std::int16_t gain) {
    const std::int32_t value = (sample * gain + 128) >> 8;
    return static_cast<std::int16_t>(value > 32767 ? 32767 : value < -32768 ? -32768 : value);
}

// The pointer and the count are copied into locals: read through the
// buffer record inside the loop, the compiler must load them again after
// every store (a store of samples might change the record), which made this
// peer slower than the technique is.
__attribute__((always_inline)) inline void fixedPoint(const Buffer &buffer) {
    const std::int16_t first = fixedPointGain(bufferFactors[0]);
    const std::int16_t second = buffer.channels == 2 ? fixedPointGain(bufferFactors[1]) : first;
    // Pairs of (sample, 1) times (gain, 128) give sample * gain + 128.
    const __m128i gains = _mm_setr_epi16(first, 128, second, 128, first, 128, second, 128);
    const __m128i ones = _mm_set1_epi16(1);
    std::int16_t *const samples = buffer.samples;
    const std::size_t count = buffer.bytes / (2 * buffer.channels) * buffer.channels;
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        auto *at = reinterpret_cast<__m128i *>(samples + i);
        const __m128i x = _mm_loadu_si128(at);
        const __m128i low = _mm_srai_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(x, ones), gains), 8);
        const __m128i high = _mm_srai_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(x, ones), gains), 8);
        _mm_storeu_si128(at, _mm_packs_epi32(low, high));
    }
    for (; i < count; ++i)
        samples[i] = fixedPointSample(samples[i], i % 2 && buffer.channels == 2 ? second : first);
}

// The same fixed-point gain on 256-bit lanes: the fair peer on a machine
// with AVX2. The unpacks, multiply-adds and pack all work within 128-bit
// halves, so each half round-trips its own eight samples.
__attribute__((target("avx2"), always_inline)) inline void fixedPointAvx2(const Buffer &buffer) {
    const std::int16_t first = fixedPointGain(bufferFactors[0]);
    const std::int16_t second = buffer.channels == 2 ? fixedPointGain(bufferFactors[1]) : first;
    const __m256i gains = _mm256_setr_epi16(first, 128, second, 128, first, 128, second, 128, first, 128, second, 128,
                                            first, 128, second, 128);
    const __m256i ones = _mm256_set1_epi16(1);
    std::int16_t *const samples = buffer.samples;
    const std::size_t count = buffer.bytes / (2 * buffer.channels) * buffer.channels;
    std::size_t i = 0;
    for (; i + 16 <= count; i += 16) {
        auto *at = reinterpret_cast<__m256i *>(samples + i);
        const __m256i x = _mm256_loadu_si256(at);
        const __m256i low = _mm256_srai_epi32(_mm256_madd_epi16(_mm256_unpacklo_epi16(x, ones), gains), 8);
        const __m256i high = _mm256_srai_epi32(_mm256_madd_epi16(_mm256_unpackhi_epi16(x, ones), gains), 8);
        _mm256_storeu_si256(at, _mm256_packs_epi32(low, high));
    }
    for (; i < count; ++i)
        samples[i] = fixedPointSample(samples[i], i % 2 && buffer.channels == 2 ? second : first);
}

// Each peer at several places in the code: a loop as short as theirs runs
// at up to twice the time per sample where it lies badly against the
// processor's 64-byte fetch lines (seen on AMD Zen: 0.289 against 0.149
// time-stamp ticks per sample for the SSE2 peer's loop, by where it
// starts). A host gets the technique at whatever place its compiler gives
// it; the bars hold the paths to its best, the fastest of four places 16
// bytes apart.
constexpr unsigned PEER_PLACES = 4;
template <unsigned PLACE>
__attribute__((noinline, aligned(64))) void fixedPointAt(const Buffer &buffer) {
    __asm__ volatile(".nops %c0" ::"i"(PLACE * 16 + 1));
    fixedPoint(buffer);
}
template <unsigned PLACE>
__attribute__((target("avx2"), noinline, aligned(64))) void fixedPointAvx2At(const Buffer &buffer) {
    __asm__ volatile(".nops %c0" ::"i"(PLACE * 16 + 1));
    fixedPointAvx2(buffer);
}

// The floor of an in-place kernel: every vector loaded and stored back,
// 256 bits at a time where the machine has AVX2, else 128, with nothing
// computed in between (the empty asm keeps the compiler from dropping the
// pair).
__attribute__((target("avx2"))) inline void loadAndStoreAvx2(std::int16_t *samples, std::size_t count) {
    for (std::size_t i = 0; i + 16 <= count; i += 16) {
        auto *at = reinterpret_cast<__m256i *>(samples + i);
        __m256i vector = _mm256_loadu_si256(at);
        __asm__ volatile("" : "+x"(vector));
        _mm256_storeu_si256(at, vector);
    }
}

inline void loadAndStore(const Buffer &buffer) {
    static const bool avx2 = (cpuFeatures() & CPU_AVX2) != 0;
    const std::size_t count = buffer.bytes / 2;
    if (avx2)
        return loadAndStoreAvx2(buffer.samples, count);
    for (std::size_t i = 0; i + 8 <= count; i += 8) {
        auto *at = reinterpret_cast<__m128i *>(buffer.samples + i);
        __m128i vector = _mm_loadu_si128(at);
        __asm__ volatile("" : "+x"(vector));
        _mm_storeu_si128(at, vector);
    }
}

inline void viaDsp(const Buffer &buffer, const BoostPath &path) {
    (buffer.channels == 1 ? path.mono : path.stereo)(1, 2, buffer.samples, static_cast<vendor::DWORD>(buffer.bytes),
                                                     nullptr);
}

// A kernel is either a function of the benchmark's own or one of the
// library's boost paths, called as the audio library calls it.
struct Kernel {
    std::string name;
    void (*own)(const Buffer &);
    const BoostPath *path;
    bool exact;  // must give the scalar exact loop's output

    void run(const Buffer &buffer) const {
        if (path)
            viaDsp(buffer, *path);
        else
            own(buffer);
    }
};

inline const Kernel MEMCPY{"memcpy", [](const Buffer &b) { std::memcpy(b.copy, b.samples, b.bytes); }, nullptr, false};
inline const Kernel LOAD_STORE{"in-place load+store", loadAndStore, nullptr, false};
inline const Kernel SCALAR{"scalar exact loop", scalarExact, nullptr, true};
// The peers, each at its places (named "8.8 fixed point @0" ...).
inline std::vector<Kernel> fixedPointKernels(bool avx2) {
    std::vector<Kernel> kernels;
    const auto add = [&](const char *name, void (*const (&places)[PEER_PLACES])(const Buffer &)) {
        for (unsigned place = 0; place < PEER_PLACES; ++place)
            kernels.push_back({std::string(name) + " @" + std::to_string(place), places[place], nullptr, false});
    };
    static void (*const sse2[PEER_PLACES])(const Buffer &) = {fixedPointAt<0>, fixedPointAt<1>, fixedPointAt<2>,
                                                               fixedPointAt<3>};
    static void (*const wide[PEER_PLACES])(const Buffer &) = {fixedPointAvx2At<0>, fixedPointAvx2At<1>,
                                                               fixedPointAvx2At<2>, fixedPointAvx2At<3>};
    add("8.8 fixed point", sse2);
    if (avx2)
        add("8.8 fixed AVX2", wide);
    return kernels;
}

inline Kernel pathKernel(const BoostPath &path) { return {std::string(path.name) + " path", nullptr, &path, true}; }
// What loads attach: the path chosen at attach.
inline Kernel dispatchedKernel() { return {"dispatched", nullptr, helperState.boostPath, true}; }

}  // namespace bench
