// The boost on AVX2, in 32-bit integer lanes, with no floating-point
// operation at all, so that no rounding mode, flush or exception mask of the
// audio thread can reach it.
//
// A clamped factor is sign * mantissa / 2^shift with a 24-bit mantissa and a
// shift of at least 8. Split the mantissa into high = mantissa >> 8 (16 bits)
// and low = mantissa & 255; then
//   |sample * factor| truncated = (|sample| * high + (|sample| * low >> 8)) >> (shift - 8)
// exactly (a floor of a floor is one floor), and each term fits 32 bits:
// |sample| * high <= 32768 * 65535 and the sum stays below 2^31. Shifts by 32
// or more give 0, as the true result is then below one.
//
// Only the functions marked for AVX2 use it; everything they inline from the
// shared header is plain code, so no AVX2 instruction can leak into the rest
// of the library.
#include <immintrin.h>

#include "audio/boost_kernel.h"
#include "audio/boost_paths.h"

#define KELVRA_AVX2 KELVRA_TARGET("avx2")

namespace {

using namespace kernel;

// The split factors for eight lanes, alternating first and second channel.
struct LaneFactors {
    __m256i high;   // sign * (mantissa >> 8)
    __m256i low;    // mantissa & 255, in the low 16 bits of each lane
    __m256i shift;  // shift - 8
};

struct SplitFactor {
    std::int32_t high, low, shift;
};

KELVRA_ALWAYS_INLINE SplitFactor splitFactor(std::uint32_t bits) {
    const FactorParts parts = factorParts(clampFactorBits(bits));
    const auto high = static_cast<std::int32_t>(parts.mantissa >> 8);
    return {parts.negative ? -high : high, static_cast<std::int32_t>(parts.mantissa & 0xFF),
            static_cast<std::int32_t>(parts.shift - 8)};
}

KELVRA_AVX2 KELVRA_ALWAYS_INLINE LaneFactors laneFactors(std::uint32_t first, std::uint32_t second) {
    const SplitFactor a = splitFactor(first), b = splitFactor(second);
    return {_mm256_setr_epi32(a.high, b.high, a.high, b.high, a.high, b.high, a.high, b.high),
            _mm256_setr_epi32(a.low, b.low, a.low, b.low, a.low, b.low, a.low, b.low),
            _mm256_setr_epi32(a.shift, b.shift, a.shift, b.shift, a.shift, b.shift, a.shift, b.shift)};
}

// Eight samples, sign-extended to 32 bits, times their factors, saturated
// later by the pack.
KELVRA_AVX2 KELVRA_ALWAYS_INLINE __m256i boostEight(const unsigned char *at, const LaneFactors &factors) {
    const __m256i samples = _mm256_cvtepi16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i *>(at)));
    // Its sign is the result's sign; it is 0 exactly when the result is.
    const __m256i high = _mm256_mullo_epi32(samples, factors.high);
    const __m256i low = _mm256_madd_epi16(samples, factors.low);
    const __m256i magnitude = _mm256_add_epi32(_mm256_abs_epi32(high), _mm256_srli_epi32(_mm256_abs_epi32(low), 8));
    return _mm256_sign_epi32(_mm256_srlv_epi32(magnitude, factors.shift), high);
}

template <unsigned CHANNELS>
KELVRA_AVX2 KELVRA_ALWAYS_INLINE void boostAvx2(void *buffer, vendor::DWORD length) {
    auto *bytes = static_cast<unsigned char *>(buffer);
    const std::size_t samples = wholeFrameSamples<CHANNELS>(length);
    FactorReader<CHANNELS> reader;
    LaneFactors factors{_mm256_setzero_si256(), _mm256_setzero_si256(), _mm256_setzero_si256()};
    std::size_t i = 0;
    for (; i + 2 * BLOCK_SAMPLES <= samples; i += 2 * BLOCK_SAMPLES) {
        unsigned char *at = bytes + i * SAMPLE_BYTES;
        if (reader.changed())
            factors = laneFactors(reader.first, reader.second);
        const __m256i first = boostEight(at, factors);
        if (reader.changed())
            factors = laneFactors(reader.first, reader.second);
        const __m256i second = boostEight(at + BLOCK_SAMPLES * SAMPLE_BYTES, factors);
        // The pack works within 128-bit halves; the permute puts the eight
        // samples of each block back together.
        const __m256i boosted = _mm256_permute4x64_epi64(_mm256_packs_epi32(first, second), 0xD8);
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(at), boosted);
    }
    if (i + BLOCK_SAMPLES <= samples) {
        unsigned char *at = bytes + i * SAMPLE_BYTES;
        if (reader.changed())
            factors = laneFactors(reader.first, reader.second);
        const __m256i boosted = boostEight(at, factors);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(at),
                         _mm_packs_epi32(_mm256_castsi256_si128(boosted), _mm256_extracti128_si256(boosted, 1)));
        i += BLOCK_SAMPLES;
    }
    boostSamplesOneByOne<CHANNELS>(bytes, i, samples);
}

}  // namespace

extern "C" KELVRA_AVX2 void VENDOR_CALL monoBoostDspAvx2(vendor::HDSP, vendor::DWORD, void *buffer,
                                                         vendor::DWORD length, void *) {
    boostAvx2<1>(buffer, length);
}

extern "C" KELVRA_AVX2 void VENDOR_CALL stereoBoostDspAvx2(vendor::HDSP, vendor::DWORD, void *buffer,
                                                           vendor::DWORD length, void *) {
    boostAvx2<2>(buffer, length);
}
