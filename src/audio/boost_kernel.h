// What the boost paths share: reading the factors, bringing them into the
// range the kernels handle, and the exact integer arithmetic for the samples
// that do not fill a vector. Everything here is inlined into the DSP
// functions, which must call nothing.
//
// [audio thread] Everything here: real-time, no allocation, lock or call.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include "compiler.h"
#include "helper_state.h"

// On 32-bit x86 a stereo reader holds the word in a vector register and
// compares it there (KELVRA_FACTORS_IN_VECTOR): one movq of the word and a
// compare, against GCC's 64-bit atomic load through the stack (a movq, a
// store and two loads); "%v" makes it vmovq in the AVX2 path's code, so
// that no legacy SSE instruction meets dirty upper halves. An aligned 8-byte
// access is atomic on every x86 processor since the Pentium.
#if defined(__i386__) && defined(__SSE2__) && defined(__GNUC__) && !defined(__clang__)
#define KELVRA_FACTORS_IN_VECTOR 1
#include <emmintrin.h>
#else
#define KELVRA_FACTORS_IN_VECTOR 0
#endif

namespace kernel {

constexpr size_t SAMPLE_BYTES = 2;
// The kernels read each factor afresh for every block of this many samples:
// this is the public header's promise that playing streams follow a new
// setting "within 8 samples" (kelvraHelper_audio_setBoostPercentages).
constexpr size_t BLOCK_SAMPLES = 8;

constexpr uint32_t SIGN_BIT = 0x80000000u;
constexpr uint32_t FLOAT_32768 = 0x47000000u;  // bit pattern of 32768.0f

// Both factors, read whole and relaxed, as one word (helper_state.h).
KELVRA_ALWAYS_INLINE uint64_t readFactors() { return helperState.channelBoosts.load(); }

// Beyond 32768 in magnitude a factor changes no result: every non-zero
// sample saturates there already (-1 times 32768 is -32768). Clamped, every
// product fits in 32 bits. Done on the bit pattern, so that no
// floating-point state is involved.
KELVRA_ALWAYS_INLINE uint32_t clampFactorBits(uint32_t bits) {
    return (bits & ~SIGN_BIT) > FLOAT_32768 ? (bits & SIGN_BIT) | FLOAT_32768 : bits;
}

// The factors of one block, and whether a setting has changed them since
// the last read, so that a kernel rebuilds its lane constants only when the
// host has made a setting: the word of both factors is taken whole, so a
// changed word is a new setting and both halves are of that one setting.
// Mono streams use the first factor only.
template <unsigned CHANNELS>
struct FactorReader {
    static_assert(CHANNELS == 1 || CHANNELS == 2, "mono or stereo");
    uint64_t word;  // the word taken last
#if KELVRA_FACTORS_IN_VECTOR
    __m128i held;  // the same, in the low 64 bits of a vector register
#endif

    KELVRA_ALWAYS_INLINE explicit FactorReader(uint64_t read) { take(read); }

    // The factors of its channels; mono's second is its first.
    KELVRA_ALWAYS_INLINE uint32_t first() const { return boostword::firstBits(word); }
    KELVRA_ALWAYS_INLINE uint32_t second() const {
        return CHANNELS == 2 ? boostword::secondBits(word) : boostword::firstBits(word);
    }

    KELVRA_ALWAYS_INLINE bool changed() {
        bool differs;
        if (CHANNELS == 1) {
            differs = helperState.channelBoosts.firstDiffersFrom(first());
        } else {
#if KELVRA_FACTORS_IN_VECTOR
            __m128i now;
            __asm__ volatile("%vmovq %1, %0" : "=x"(now) : "m"(helperState.channelBoosts));
            differs = _mm_movemask_epi8(_mm_cmpeq_epi32(now, held)) != 0xFFFF;
#else
            differs = helperState.channelBoosts.differsFrom(word);
#endif
        }
        if (!KELVRA_UNLIKELY(differs))
            return false;
        take(readFactors());
        return true;
    }

private:
    KELVRA_ALWAYS_INLINE void take(uint64_t read) {
        word = read;
#if KELVRA_FACTORS_IN_VECTOR
        held = _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(boostword::firstBits(read))),
                                  _mm_cvtsi32_si128(static_cast<int>(boostword::secondBits(read))));
#endif
    }
};

// A clamped factor as sign, 24-bit mantissa and shift:
// |factor| = mantissa / 2^shift, with shift at least 8.
struct FactorParts {
    uint32_t mantissa;
    uint32_t shift;
    bool negative;
};

KELVRA_ALWAYS_INLINE FactorParts factorParts(uint32_t clampedBits) {
    const uint32_t exponent = (clampedBits >> 23) & 0xFF;
    FactorParts parts;
    parts.mantissa = (clampedBits & 0x7FFFFF) | (exponent ? 0x800000u : 0u);
    parts.shift = exponent ? 150 - exponent : 149;
    parts.negative = (clampedBits & SIGN_BIT) != 0;
    return parts;
}

// sample times factor, truncated toward zero and saturated, in integers:
// |sample| times the mantissa is exact in 64 bits, and shifting it right
// truncates.
KELVRA_ALWAYS_INLINE int16_t boostSampleExact(int16_t sample, uint32_t clampedBits) {
    const FactorParts factor = factorParts(clampedBits);
    const uint32_t magnitude = sample < 0 ? 0u - static_cast<uint32_t>(sample) : static_cast<uint32_t>(sample);
    const uint64_t product = uint64_t{magnitude} * factor.mantissa;
    const uint64_t truncated = factor.shift < 64 ? product >> factor.shift : 0;
    if ((sample < 0) != factor.negative)
        return truncated >= 32768 ? INT16_MIN : static_cast<int16_t>(-static_cast<int32_t>(truncated));
    return truncated >= 32767 ? INT16_MAX : static_cast<int16_t>(truncated);
}

// One sample of a buffer, which may lie at any address (so it is copied
// rather than accessed in place), times a factor.
KELVRA_ALWAYS_INLINE void boostSampleAt(unsigned char *bytes, size_t i, uint32_t factorBits) {
    int16_t sample;
    memcpy(&sample, bytes + i * SAMPLE_BYTES, SAMPLE_BYTES);
    sample = boostSampleExact(sample, clampFactorBits(factorBits));
    memcpy(bytes + i * SAMPLE_BYTES, &sample, SAMPLE_BYTES);
}

// Samples [from, to), one at a time, all with the factors of one word.
template <unsigned CHANNELS>
KELVRA_ALWAYS_INLINE void boostSamplesWith(unsigned char *bytes, size_t from, size_t to,
                                           uint64_t word) {
    for (size_t i = from; i < to; ++i)
        boostSampleAt(bytes, i, CHANNELS == 2 && i % 2 ? boostword::secondBits(word) : boostword::firstBits(word));
}

// The whole frames in samples [from, to) (from at a frame's start), one
// sample at a time, each frame with both factors read afresh.
template <unsigned CHANNELS>
KELVRA_ALWAYS_INLINE void boostFramesOneByOne(unsigned char *bytes, size_t from, size_t to) {
    for (size_t i = from; i < to; i += CHANNELS)
        boostSamplesWith<CHANNELS>(bytes, i, i + CHANNELS, readFactors());
}

// Samples in the whole frames of a buffer of length bytes; a trailing partial
// frame stays as it is.
template <unsigned CHANNELS>
constexpr size_t wholeFrameSamples(vendor::DWORD length) {
    return length / (SAMPLE_BYTES * CHANNELS) * CHANNELS;
}

}  // namespace kernel
