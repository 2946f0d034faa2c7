// The 16-bit lane operations of 128-bit vectors in SSE2, for the boost paths
// of every SSE level: the SSE2 path uses them as they are, later levels
// replace what they do better (boost_lanes.h names what a set of lane
// operations provides). SSE2 has neither an absolute value nor a sign
// instruction for 16-bit lanes: the magnitude is the signed maximum of x and
// 0 - x (which is 32768, as an unsigned lane, for -32768), and a sign is
// applied as (v ^ mask) - mask with the mask from an arithmetic shift.
//
// [audio thread] Everything here: real-time, no allocation, lock or call.
#pragma once

#include <emmintrin.h>

#include <stddef.h>
#include <stdint.h>

#include "compiler.h"

#define KELVRA_SSE2 KELVRA_TARGET("sse2")

namespace {

struct Sse2Lanes {
    using Vector = __m128i;
    static constexpr size_t SAMPLES = 8;
    // Loads from aligned addresses fold into the instruction that uses them.
    static constexpr size_t ALIGNMENT = 16;
    // The forms of boost_lanes.h: the signed form for percentages below 1,
    // the pack form with pmaddwd.
    static constexpr bool SIGNED_FORM = true, WIDE_FORM = false, OWN_PACK = false;
    using Wide = Vector;  // no wide form

    KELVRA_SSE2 KELVRA_ALWAYS_INLINE static Vector load(const unsigned char *at) {
        return _mm_load_si128(reinterpret_cast<const __m128i *>(at));
    }
    KELVRA_SSE2 KELVRA_ALWAYS_INLINE static void store(unsigned char *at, Vector v) {
        _mm_store_si128(reinterpret_cast<__m128i *>(at), v);
    }
    KELVRA_SSE2 KELVRA_ALWAYS_INLINE static void storeFirstBlock(unsigned char *at, Vector v) { store(at, v); }
    KELVRA_SSE2 KELVRA_ALWAYS_INLINE static Vector zero() { return _mm_setzero_si128(); }
    // Legacy SSE takes one memory operand an instruction and overwrites its
    // first: the compiler loads the samples once as it is.
    KELVRA_SSE2 KELVRA_ALWAYS_INLINE static void holdInRegister(Vector &) {}
    // The samples loaded, though nothing uses them.
    KELVRA_SSE2 KELVRA_ALWAYS_INLINE static void touch(Vector x) { __asm__ volatile("" : : "x"(x)); }
    KELVRA_SSE2 KELVRA_ALWAYS_INLINE static Vector pair(uint16_t first, uint16_t second) {
        return _mm_set1_epi32(static_cast<int>(first | (uint32_t{second} << 16)));
    }
    KELVRA_SSE2 KELVRA_ALWAYS_INLINE static Vector quad(uint16_t a0, uint16_t a1,
                                                                uint16_t b0, uint16_t b1) {
        const auto a = static_cast<int>(a0 | (uint32_t{a1} << 16));
        const auto b = static_cast<int>(b0 | (uint32_t{b1} << 16));
        return _mm_setr_epi32(a, b, a, b);
    }
    KELVRA_SSE2 KELVRA_ALWAYS_INLINE static Vector add(Vector a, Vector b) { return _mm_add_epi16(a, b); }
    KELVRA_SSE2 KELVRA_ALWAYS_INLINE static Vector subtract(Vector a, Vector b) { return _mm_sub_epi16(a, b); }
    // The unsigned average rounded up: (a + b + 1) >> 1 in 17 bits.
    KELVRA_SSE2 KELVRA_ALWAYS_INLINE static Vector average(Vector a, Vector b) { return _mm_avg_epu16(a, b); }
    KELVRA_SSE2 KELVRA_ALWAYS_INLINE static Vector addSaturating(Vector a, Vector b) {
        return _mm_adds_epi16(a, b);
    }
    KELVRA_SSE2 KELVRA_ALWAYS_INLINE static Vector subtractSaturating(Vector a, Vector b) {
        return _mm_subs_epi16(a, b);
    }
    KELVRA_SSE2 KELVRA_ALWAYS_INLINE static Vector bitXor(Vector a, Vector b) { return _mm_xor_si128(a, b); }
    // ~a & b
    KELVRA_SSE2 KELVRA_ALWAYS_INLINE static Vector andNot(Vector a, Vector b) {
        return _mm_andnot_si128(a, b);
    }
    KELVRA_SSE2 KELVRA_ALWAYS_INLINE static Vector shiftRightLogical15(Vector v) {
        return _mm_srli_epi16(v, 15);
    }
    KELVRA_SSE2 KELVRA_ALWAYS_INLINE static Vector mulhiUnsigned(Vector a, Vector b) {
        return _mm_mulhi_epu16(a, b);
    }
    KELVRA_SSE2 KELVRA_ALWAYS_INLINE static Vector mulhiSigned(Vector a, Vector b) {
        return _mm_mulhi_epi16(a, b);
    }
    KELVRA_SSE2 KELVRA_ALWAYS_INLINE static Vector mullo(Vector a, Vector b) { return _mm_mullo_epi16(a, b); }
    // x times a term of 1, 0 or -1 per lane: one multiply.
    KELVRA_SSE2 KELVRA_ALWAYS_INLINE static Vector timesTerm(Vector x, Vector terms) {
        return _mm_mullo_epi16(x, terms);
    }
    KELVRA_SSE2 KELVRA_ALWAYS_INLINE static Vector magnitude(Vector x) {
        return _mm_max_epi16(x, _mm_sub_epi16(_mm_setzero_si128(), x));
    }
    // v negated where sign is negative (v is 0 where sign is 0).
    KELVRA_SSE2 KELVRA_ALWAYS_INLINE static Vector applySign(Vector v, Vector sign) {
        const Vector mask = _mm_srai_epi16(sign, 15);
        return _mm_sub_epi16(_mm_xor_si128(v, mask), mask);
    }
    // v given the sign of x times the factor's sign: that of x, or of its
    // complement where the factor is negative (complemented, x = -1 gives 0,
    // but v, a magnitude below 1 times 1, is 0 then too).
    template <class Constants>
    KELVRA_SSE2 KELVRA_ALWAYS_INLINE static Vector applySignAndFactorSign(Vector v, Vector x, const Constants &c) {
        return applySign(v, bitXor(x, c.flip));
    }
    KELVRA_SSE2 KELVRA_ALWAYS_INLINE static Vector interleaveLow(Vector a, Vector b) {
        return _mm_unpacklo_epi16(a, b);
    }
    KELVRA_SSE2 KELVRA_ALWAYS_INLINE static Vector interleaveHigh(Vector a, Vector b) {
        return _mm_unpackhi_epi16(a, b);
    }
    KELVRA_SSE2 KELVRA_ALWAYS_INLINE static Vector multiplyAdd(Vector a, Vector b) {
        return _mm_madd_epi16(a, b);
    }
    KELVRA_SSE2 KELVRA_ALWAYS_INLINE static Vector pack32(Vector a, Vector b) { return _mm_packs_epi32(a, b); }
};

}  // namespace

