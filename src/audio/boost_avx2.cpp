// The boost in 16-bit lanes on AVX2, sixteen samples a vector, two blocks of
// 8: the lanes of boost_lanes.h on 256-bit registers. The unpacks and packs
// of the pack form work within 128-bit halves, and keep the samples in
// order.
#include <immintrin.h>

#include "audio/boost_kernel.h"
#include "audio/boost_paths.h"

#define KELVRA_AVX2 KELVRA_TARGET("avx2")

namespace {

struct Avx2Lanes {
    using Vector = __m256i;
    static constexpr size_t SAMPLES = 16;
    // VEX-encoded instructions take unaligned memory operands.
    static constexpr size_t ALIGNMENT = 1;
    static constexpr bool SIGNED_FORM = true, WIDE_FORM = false, OWN_PACK = false;
    using Wide = Vector;  // no wide form

    KELVRA_AVX2 KELVRA_ALWAYS_INLINE static Vector load(const unsigned char *at) {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i *>(at));
    }
    KELVRA_AVX2 KELVRA_ALWAYS_INLINE static void store(unsigned char *at, Vector v) {
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(at), v);
    }
    KELVRA_AVX2 KELVRA_ALWAYS_INLINE static void storeFirstBlock(unsigned char *at, Vector v) {
        _mm_storeu_si128(reinterpret_cast<__m128i *>(at), _mm256_castsi256_si128(v));
    }
    KELVRA_AVX2 KELVRA_ALWAYS_INLINE static Vector zero() { return _mm256_setzero_si256(); }
    // The samples in a register of their own, loaded once: with the eight
    // registers of 32-bit code, GCC would rather load them again for
    // operations that take them (four loads a vector in the signed form,
    // two in the pack form).
    KELVRA_AVX2 KELVRA_ALWAYS_INLINE static void touch(Vector x) { __asm__ volatile("" : : "x"(x)); }
    KELVRA_AVX2 KELVRA_ALWAYS_INLINE static void holdInRegister(Vector &x) {
#if defined(__i386__)
        __asm__("" : "+x"(x));
#else
        (void)x;
#endif
    }
    KELVRA_AVX2 KELVRA_ALWAYS_INLINE static Vector pair(uint16_t first, uint16_t second) {
        return _mm256_set1_epi32(static_cast<int>(first | (uint32_t{second} << 16)));
    }
    KELVRA_AVX2 KELVRA_ALWAYS_INLINE static Vector quad(uint16_t a0, uint16_t a1, uint16_t b0,
                                                        uint16_t b1) {
        return _mm256_set1_epi64x(static_cast<long long>(
            (uint64_t{b0 | (uint32_t{b1} << 16)} << 32) | (a0 | (uint32_t{a1} << 16))));
    }
    KELVRA_AVX2 KELVRA_ALWAYS_INLINE static Vector add(Vector a, Vector b) { return _mm256_add_epi16(a, b); }
    KELVRA_AVX2 KELVRA_ALWAYS_INLINE static Vector subtract(Vector a, Vector b) { return _mm256_sub_epi16(a, b); }
    KELVRA_AVX2 KELVRA_ALWAYS_INLINE static Vector average(Vector a, Vector b) { return _mm256_avg_epu16(a, b); }
    KELVRA_AVX2 KELVRA_ALWAYS_INLINE static Vector addSaturating(Vector a, Vector b) {
        return _mm256_adds_epi16(a, b);
    }
    KELVRA_AVX2 KELVRA_ALWAYS_INLINE static Vector subtractSaturating(Vector a, Vector b) {
        return _mm256_subs_epi16(a, b);
    }
    KELVRA_AVX2 KELVRA_ALWAYS_INLINE static Vector bitXor(Vector a, Vector b) { return _mm256_xor_si256(a, b); }
    // ~a & b
    KELVRA_AVX2 KELVRA_ALWAYS_INLINE static Vector andNot(Vector a, Vector b) { return _mm256_andnot_si256(a, b); }
    KELVRA_AVX2 KELVRA_ALWAYS_INLINE static Vector shiftRightLogical15(Vector v) { return _mm256_srli_epi16(v, 15); }
    KELVRA_AVX2 KELVRA_ALWAYS_INLINE static Vector mulhiUnsigned(Vector a, Vector b) {
        return _mm256_mulhi_epu16(a, b);
    }
    KELVRA_AVX2 KELVRA_ALWAYS_INLINE static Vector mulhiSigned(Vector a, Vector b) {
        return _mm256_mulhi_epi16(a, b);
    }
    KELVRA_AVX2 KELVRA_ALWAYS_INLINE static Vector mullo(Vector a, Vector b) { return _mm256_mullo_epi16(a, b); }
    KELVRA_AVX2 KELVRA_ALWAYS_INLINE static Vector timesTerm(Vector x, Vector terms) {
        return _mm256_sign_epi16(x, terms);
    }
    KELVRA_AVX2 KELVRA_ALWAYS_INLINE static Vector magnitude(Vector x) { return _mm256_abs_epi16(x); }
    KELVRA_AVX2 KELVRA_ALWAYS_INLINE static Vector applySign(Vector v, Vector sign) {
        return _mm256_sign_epi16(v, sign);
    }
    // Two signs, the sample's and the factor's (never 0).
    template <class Constants>
    KELVRA_AVX2 KELVRA_ALWAYS_INLINE static Vector applySignAndFactorSign(Vector v, Vector x, const Constants &c) {
        return _mm256_sign_epi16(_mm256_sign_epi16(v, x), c.sign);
    }
    KELVRA_AVX2 KELVRA_ALWAYS_INLINE static Vector interleaveLow(Vector a, Vector b) {
        return _mm256_unpacklo_epi16(a, b);
    }
    KELVRA_AVX2 KELVRA_ALWAYS_INLINE static Vector interleaveHigh(Vector a, Vector b) {
        return _mm256_unpackhi_epi16(a, b);
    }
    KELVRA_AVX2 KELVRA_ALWAYS_INLINE static Vector multiplyAdd(Vector a, Vector b) { return _mm256_madd_epi16(a, b); }
    KELVRA_AVX2 KELVRA_ALWAYS_INLINE static Vector pack32(Vector a, Vector b) { return _mm256_packs_epi32(a, b); }
};

}  // namespace

#define KELVRA_LANES_TARGET KELVRA_AVX2
#define KELVRA_LANES Avx2Lanes
#define KELVRA_LANES_PATH Avx2
#include "audio/boost_lanes.h"
