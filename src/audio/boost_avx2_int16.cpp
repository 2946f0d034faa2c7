// The boost on AVX2 in 16-bit integer lanes: sixteen samples a vector, with
// no floating-point operation, exact like every path.
//
// When a factor changes it is split once: |factor| = I + F with I its whole
// part and F its fraction, held exactly as a 32-bit fixed-point number
// (A * 2^16 + B) / 2^32; every factor that a whole percentage gives is 0 or
// at least 0.01, and such a fraction has no bit below 2^-32. Then for a
// sample magnitude m (0 to 32768, as an unsigned 16-bit lane)
//   floor(m * |factor|) = m * I + floor(m * F)
//   floor(m * F) = hi(m * A) + carry,
// where the carry is 1 exactly when lo(m * A) + hi(m * B) reaches 2^16 (the
// low half of m * B can never add one more). The whole part is added as a
// saturating unsigned product, m first clamped to K = ceil(32768 / I) so that
// every m that saturates still does and no product wraps; the sum is capped
// at 32767 for positive results and 32768 for negative ones, then given the
// result's sign. Factors with fewer terms run loops without them where the
// benchmark shows it pays (at 70 % / -29 %, 150 % and 300 % each loop took
// 0.53 to 0.75 times the time of the one with every term): no whole part,
// no low fraction word, no fraction.
//
// A factor outside that form (below 0.01 and not 0, which no percentage
// gives) is handled exactly one sample at a time.
#include <immintrin.h>

#include "audio/boost_kernel.h"
#include "audio/boost_paths.h"

#define KELVRA_AVX2 KELVRA_TARGET("avx2")

namespace {

using namespace kernel;

constexpr std::size_t VECTOR_SAMPLES = 2 * BLOCK_SAMPLES;

// One factor split for the lanes.
struct SplitFactor {
    std::uint16_t a, b;      // the fraction's high and low 16 bits
    std::uint16_t whole;     // I, at most 32768
    std::uint16_t clamp;     // K = ceil(32768 / I), or 32768 when I is 0
    std::uint16_t signMask;  // 0x8000 for a negative factor
    bool exact;              // the fraction fits 32 bits
};

KELVRA_ALWAYS_INLINE SplitFactor splitFactor(std::uint32_t bits) {
    const FactorParts parts = factorParts(clampFactorBits(bits));
    SplitFactor split{0, 0, 0, 0x8000, static_cast<std::uint16_t>(parts.negative ? 0x8000 : 0), true};
    std::uint64_t fraction = 0;  // F * 2^32
    if (parts.shift >= 64) {
        split.exact = parts.mantissa == 0;
    } else {
        const std::uint64_t whole = parts.mantissa >> parts.shift;
        const std::uint64_t rest = parts.mantissa - (whole << parts.shift);
        if (parts.shift <= 32)
            fraction = rest << (32 - parts.shift);
        else {
            fraction = rest >> (parts.shift - 32);
            split.exact = (fraction << (parts.shift - 32)) == rest;
        }
        // At most 32768; in 32 bits, so that the division is an instruction
        // and no call of the 32-bit runtime.
        const auto whole32 = static_cast<std::uint32_t>(whole);
        split.whole = static_cast<std::uint16_t>(whole32);
        if (whole32)
            split.clamp = static_cast<std::uint16_t>((32768u + whole32 - 1) / whole32);
    }
    split.a = static_cast<std::uint16_t>(fraction >> 16);
    split.b = static_cast<std::uint16_t>(fraction);
    return split;
}

// The terms a pair of factors needs.
enum Terms : unsigned { FRACTION = 1, LOW_WORD = 2, WHOLE = 4, ONE_BY_ONE = 8 };

KELVRA_ALWAYS_INLINE unsigned termsOf(const SplitFactor &f) {
    return (f.a || f.b ? FRACTION : 0u) | (f.b ? LOW_WORD : 0u) | (f.whole ? WHOLE : 0u) | (f.exact ? 0u : ONE_BY_ONE);
}

struct Lanes {
    __m256i a, b, whole, clamp, signMask;
};

KELVRA_AVX2 KELVRA_ALWAYS_INLINE __m256i pair(std::uint16_t first, std::uint16_t second) {
    return _mm256_set1_epi32(static_cast<int>(first | (std::uint32_t{second} << 16)));
}

KELVRA_AVX2 KELVRA_ALWAYS_INLINE Lanes lanesOf(const SplitFactor &f, const SplitFactor &s) {
    return {pair(f.a, s.a), pair(f.b, s.b), pair(f.whole, s.whole), pair(f.clamp, s.clamp),
            pair(f.signMask, s.signMask)};
}

// Sixteen samples times their factors.
template <unsigned TERMS>
KELVRA_AVX2 KELVRA_ALWAYS_INLINE __m256i boostSixteen(__m256i samples, const Lanes &lanes) {
    const __m256i magnitude = _mm256_abs_epi16(samples);
    __m256i total = _mm256_setzero_si256();
    if (TERMS & FRACTION) {
        total = _mm256_mulhi_epu16(magnitude, lanes.a);
        if (TERMS & LOW_WORD) {
            const __m256i low = _mm256_mullo_epi16(magnitude, lanes.a);
            const __m256i carried = _mm256_subs_epu16(_mm256_mulhi_epu16(magnitude, lanes.b),
                                                      _mm256_xor_si256(low, _mm256_set1_epi16(-1)));
            total = _mm256_add_epi16(total, _mm256_min_epu16(carried, _mm256_set1_epi16(1)));
        }
    }
    const __m256i negative = _mm256_srai_epi16(_mm256_xor_si256(samples, lanes.signMask), 15);
    if (TERMS & WHOLE) {
        const __m256i product = _mm256_mullo_epi16(_mm256_min_epu16(magnitude, lanes.clamp), lanes.whole);
        total = _mm256_adds_epu16(product, total);
        const __m256i limit = _mm256_sub_epi16(_mm256_set1_epi16(0x7FFF), negative);
        total = _mm256_min_epu16(total, limit);
    }
    return _mm256_sub_epi16(_mm256_xor_si256(total, negative), negative);
}

KELVRA_AVX2 KELVRA_ALWAYS_INLINE __m256i load(const unsigned char *at) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i *>(at));
}

KELVRA_AVX2 KELVRA_ALWAYS_INLINE void store(unsigned char *at, __m256i value) {
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(at), value);
}

// One vector at sample i whose first block's factors have been read: reads
// the second block's after the load. True when they have not changed and
// the vector is stored; false when they have, with the first block stored.
template <unsigned CHANNELS, unsigned TERMS>
KELVRA_AVX2 KELVRA_ALWAYS_INLINE bool boostVector(unsigned char *bytes, std::size_t i, const Lanes &lanes,
                                                  FactorReader<CHANNELS> &reader) {
    unsigned char *at = bytes + i * SAMPLE_BYTES;
    const __m256i boosted = boostSixteen<TERMS>(load(at), lanes);
    if (KELVRA_UNLIKELY(reader.changed())) {
        // The second block is boosted again once the new factors are split.
        _mm_storeu_si128(reinterpret_cast<__m128i *>(at), _mm256_castsi256_si128(boosted));
        return false;
    }
    store(at, boosted);
    return true;
}

// Boosts whole vectors from sample i on while neither factor changes; returns
// where it stopped: at the end of the vectors, or at the block of 8 samples
// before which a change was read. Each block's factors are read before its
// samples are used: the first block's before the vector is loaded (for the
// first vector, by the caller), the second's after. Four vectors a turn, so
// that the loop's own cost is spread over 64 samples.
template <unsigned CHANNELS, unsigned TERMS>
KELVRA_AVX2 std::size_t boostWhileUnchanged(unsigned char *bytes, std::size_t i, std::size_t samples,
                                            const Lanes &lanes, FactorReader<CHANNELS> &reader) {
    if (!boostVector<CHANNELS, TERMS>(bytes, i, lanes, reader))
        return i + BLOCK_SAMPLES;
    i += VECTOR_SAMPLES;
#define KELVRA_BOOST_NEXT_VECTOR(offset)                                                   \
    if (KELVRA_UNLIKELY(reader.changed()))                                                 \
        return i + (offset);                                                               \
    if (!boostVector<CHANNELS, TERMS>(bytes, i + (offset), lanes, reader))                 \
        return i + (offset) + BLOCK_SAMPLES;
    for (; i + 4 * VECTOR_SAMPLES <= samples; i += 4 * VECTOR_SAMPLES) {
        KELVRA_BOOST_NEXT_VECTOR(0)
        KELVRA_BOOST_NEXT_VECTOR(VECTOR_SAMPLES)
        KELVRA_BOOST_NEXT_VECTOR(2 * VECTOR_SAMPLES)
        KELVRA_BOOST_NEXT_VECTOR(3 * VECTOR_SAMPLES)
    }
    for (; i + VECTOR_SAMPLES <= samples; i += VECTOR_SAMPLES) {
        KELVRA_BOOST_NEXT_VECTOR(0)
    }
#undef KELVRA_BOOST_NEXT_VECTOR
    return i;
}

template <unsigned CHANNELS>
KELVRA_AVX2 KELVRA_ALWAYS_INLINE void boostInt16(void *buffer, vendor::DWORD length) {
    auto *bytes = static_cast<unsigned char *>(buffer);
    const std::size_t samples = wholeFrameSamples<CHANNELS>(length);
    FactorReader<CHANNELS> reader;
    std::size_t i = 0;
    if (i + VECTOR_SAMPLES <= samples)
        reader.changed();  // the first block's factors
    while (i + VECTOR_SAMPLES <= samples) {
        // reader holds the factors read last, for the block at i.
        const SplitFactor first = splitFactor(reader.first), second = splitFactor(reader.second);
        const Lanes lanes = lanesOf(first, second);
        // Tests of single bits rather than a switch, whose jump table would
        // be an indirect jump.
        const unsigned terms = termsOf(first) | termsOf(second);
        if (KELVRA_UNLIKELY(terms & ONE_BY_ONE)) {  // a factor without an exact 32-bit fraction
            boostSamplesOneByOne<CHANNELS>(bytes, i, i + BLOCK_SAMPLES);
            i += BLOCK_SAMPLES;
            if (i + VECTOR_SAMPLES <= samples)
                reader.changed();
        } else if (terms & WHOLE) {
            if (!(terms & FRACTION))
                i = boostWhileUnchanged<CHANNELS, WHOLE>(bytes, i, samples, lanes, reader);
            else if (terms & LOW_WORD)
                i = boostWhileUnchanged<CHANNELS, WHOLE | FRACTION | LOW_WORD>(bytes, i, samples, lanes, reader);
            else
                i = boostWhileUnchanged<CHANNELS, WHOLE | FRACTION>(bytes, i, samples, lanes, reader);
        } else {
            // Also 0 and fractions without a low word: no benchmark row
            // showed a loop of their own to pay.
            i = boostWhileUnchanged<CHANNELS, FRACTION | LOW_WORD>(bytes, i, samples, lanes, reader);
        }
    }
    boostSamplesOneByOne<CHANNELS>(bytes, i, samples);
}

}  // namespace

extern "C" KELVRA_AVX2 void VENDOR_CALL monoBoostDspAvx2Int16(vendor::HDSP, vendor::DWORD, void *buffer,
                                                              vendor::DWORD length, void *) {
    boostInt16<1>(buffer, length);
}

extern "C" KELVRA_AVX2 void VENDOR_CALL stereoBoostDspAvx2Int16(vendor::HDSP, vendor::DWORD, void *buffer,
                                                                vendor::DWORD length, void *) {
    boostInt16<2>(buffer, length);
}
