// The boost on SSE2, eight samples at a time, in double precision: a 16-bit
// sample times a float factor needs at most 40 significant bits, so the
// product is exact whatever the rounding mode, and the conversion back
// truncates whatever the rounding mode. With the factor clamped every product
// lies well inside the 32-bit range, so no conversion is ever invalid, and no
// operation can overflow, underflow or meet a denormal.
#include <emmintrin.h>

#include "audio/boost_kernel.h"
#include "audio/boost_paths.h"

#if !defined(__SSE2__) && !defined(_M_X64) && !(defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#error "the boost needs SSE2: build with -msse2 -mfpmath=sse"
#endif

namespace {

using namespace kernel;

// The factors of the two samples of one frame, as doubles; for mono streams
// both are the first factor.
KELVRA_ALWAYS_INLINE __m128d frameFactors(std::uint32_t first, std::uint32_t second) {
    const __m128i bits = _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(clampFactorBits(first))),
                                            _mm_cvtsi32_si128(static_cast<int>(clampFactorBits(second))));
    return _mm_cvtps_pd(_mm_castsi128_ps(bits));
}

// Two samples, sign-extended to the low two 32-bit lanes, times their
// factors; the results come back as 32-bit integers in the low two lanes.
KELVRA_ALWAYS_INLINE __m128i boostTwo(__m128i samples, __m128d factors) {
    return _mm_cvttpd_epi32(_mm_mul_pd(_mm_cvtepi32_pd(samples), factors));
}

KELVRA_ALWAYS_INLINE void boostEight(unsigned char *at, __m128d factors) {
    const __m128i samples = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
    const __m128i low = _mm_srai_epi32(_mm_unpacklo_epi16(samples, samples), 16);
    const __m128i high = _mm_srai_epi32(_mm_unpackhi_epi16(samples, samples), 16);
    const __m128i r0 = boostTwo(low, factors);
    const __m128i r1 = boostTwo(_mm_shuffle_epi32(low, 0xEE), factors);
    const __m128i r2 = boostTwo(high, factors);
    const __m128i r3 = boostTwo(_mm_shuffle_epi32(high, 0xEE), factors);
    // Saturation to 16 bits happens in the pack.
    const __m128i boosted = _mm_packs_epi32(_mm_unpacklo_epi64(r0, r1), _mm_unpacklo_epi64(r2, r3));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(at), boosted);
}

template <unsigned CHANNELS>
KELVRA_ALWAYS_INLINE void boostSse2(void *buffer, vendor::DWORD length) {
    auto *bytes = static_cast<unsigned char *>(buffer);
    const std::size_t samples = wholeFrameSamples<CHANNELS>(length);
    FactorReader<CHANNELS> reader;
    __m128d factors = _mm_setzero_pd();
    std::size_t i = 0;
    for (; i + BLOCK_SAMPLES <= samples; i += BLOCK_SAMPLES) {
        if (reader.changed())
            factors = frameFactors(reader.first, reader.second);
        boostEight(bytes + i * SAMPLE_BYTES, factors);
    }
    boostSamplesOneByOne<CHANNELS>(bytes, i, samples);
}

}  // namespace

extern "C" void VENDOR_CALL monoBoostDspSse2(vendor::HDSP, vendor::DWORD, void *buffer, vendor::DWORD length, void *) {
    boostSse2<1>(buffer, length);
}

extern "C" void VENDOR_CALL stereoBoostDspSse2(vendor::HDSP, vendor::DWORD, void *buffer, vendor::DWORD length,
                                               void *) {
    boostSse2<2>(buffer, length);
}
