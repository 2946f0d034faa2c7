// The boost on ARM's NEON (64-bit ARM, and 32-bit ARMv7 where the kernel
// reports NEON: only the functions marked for it use it there): the forms
// of boost_lanes.h, sixteen samples a vector, with no floating-point
// operation, so that no rounding mode, flush or trap of the audio thread can
// reach it. Every factor with a fraction goes by the wide form: the samples
// widened to 32-bit lanes and shifted left by T, times the factor's exact
// mantissa by the doubling multiply-high (sqdmulh), which is floor(x f)
// (NEON has a 32-bit multiply-high where x86 has none); the factors without
// one by the pack form's widening multiplies, or the whole one form.
// Loads and stores need no alignment.
#include <arm_neon.h>

#include "audio/boost_kernel.h"
#include "audio/boost_paths.h"

#if KELVRA_ARM32
#define KELVRA_NEON KELVRA_TARGET("fpu=neon")
#else
#define KELVRA_NEON
#endif

namespace {

struct NeonLanes {
    // Two vectors of 8 samples, two blocks, as AVX2's 16 lanes: the halves'
    // arithmetic is independent, so that an in-order core works on one
    // while the other waits for its results.
    using Vector = int16x8x2_t;
    using Wide = int32x4_t;
    static constexpr size_t SAMPLES = 16;
    static constexpr size_t ALIGNMENT = 1;
    // The forms of boost_lanes.h: the wide form for every fraction, the pack
    // form of whole factors with widening multiplies.
    static constexpr bool SIGNED_FORM = false, WIDE_FORM = true, OWN_PACK = true;

    KELVRA_NEON KELVRA_ALWAYS_INLINE static Vector load(const unsigned char *at) {
        return {{vreinterpretq_s16_u8(vld1q_u8(at)), vreinterpretq_s16_u8(vld1q_u8(at + 16))}};
    }
    KELVRA_NEON KELVRA_ALWAYS_INLINE static void store(unsigned char *at, Vector v) {
        storeFirstBlock(at, v);
        vst1q_u8(at + 16, vreinterpretq_u8_s16(v.val[1]));
    }
    KELVRA_NEON KELVRA_ALWAYS_INLINE static void storeFirstBlock(unsigned char *at, Vector v) {
        vst1q_u8(at, vreinterpretq_u8_s16(v.val[0]));
    }
    KELVRA_NEON KELVRA_ALWAYS_INLINE static Vector zero() { return both(vdupq_n_s16(0)); }
    // NEON's operations take no memory operand: the samples are loaded once.
    KELVRA_NEON KELVRA_ALWAYS_INLINE static void holdInRegister(Vector &) {}
    KELVRA_NEON KELVRA_ALWAYS_INLINE static void touch(Vector x) {
        __asm__ volatile("" : : "w"(x.val[0]), "w"(x.val[1]));
    }
    KELVRA_NEON KELVRA_ALWAYS_INLINE static Vector pair(uint16_t first, uint16_t second) {
        return both(vreinterpretq_s16_u32(vdupq_n_u32(first | (uint32_t{second} << 16))));
    }
    KELVRA_NEON KELVRA_ALWAYS_INLINE static Vector quad(uint16_t a0, uint16_t a1, uint16_t b0,
                                                        uint16_t b1) {
        return both(vreinterpretq_s16_u64(vdupq_n_u64((uint64_t{b0 | (uint32_t{b1} << 16)} << 32) |
                                                      (a0 | (uint32_t{a1} << 16)))));
    }
    // The wide form's multipliers, the first channel in the even 32-bit lanes.
    KELVRA_NEON KELVRA_ALWAYS_INLINE static Wide widePair(int32_t first, int32_t second) {
        return vreinterpretq_s32_u64(
            vdupq_n_u64(static_cast<uint32_t>(first) | (uint64_t{static_cast<uint32_t>(second)} << 32)));
    }
    KELVRA_NEON KELVRA_ALWAYS_INLINE static Vector subtractSaturating(Vector a, Vector b) {
        return {{vqsubq_s16(a.val[0], b.val[0]), vqsubq_s16(a.val[1], b.val[1])}};
    }
    KELVRA_NEON KELVRA_ALWAYS_INLINE static Vector bitXor(Vector a, Vector b) {
        return {{veorq_s16(a.val[0], b.val[0]), veorq_s16(a.val[1], b.val[1])}};
    }

    // The wide form: x 2^T times the multiplier m 2^(31 - T - shift) by
    // sqdmulh, (2 x 2^T m 2^(31 - T - shift)) >> 32 = floor(x f), exactly
    // (it saturates only at -2^31 times -2^31, which no multiplier is); then
    // one more where that is negative, which makes it trunc(x f)
    // (boost_lanes.h says where), and narrowed: as it is where both factors
    // are below 1 in magnitude and every result fits, else with saturation,
    // the one added before, while the lanes are 32 bits wide.
    template <unsigned T, bool SATURATE>
    KELVRA_NEON KELVRA_ALWAYS_INLINE static Vector wide(Vector x, Wide multipliers) {
        return {{wideHalf<T, SATURATE>(x.val[0], multipliers), wideHalf<T, SATURATE>(x.val[1], multipliers)}};
    }

    // The pack form of whole factors: x s I, saturated.
    template <class Constants>
    KELVRA_NEON KELVRA_ALWAYS_INLINE static Vector packWhole(Vector x, const Constants &c) {
        return {{packWholeHalf(x.val[0], c.wholes.val[0]), packWholeHalf(x.val[1], c.wholes.val[0])}};
    }

private:
    KELVRA_NEON KELVRA_ALWAYS_INLINE static Vector both(int16x8_t v) { return {{v, v}}; }

    template <unsigned T, bool SATURATE>
    KELVRA_NEON KELVRA_ALWAYS_INLINE static int16x8_t wideHalf(int16x8_t x, Wide multipliers) {
        int32x4_t low = vqdmulhq_s32(widened<T>(vget_low_s16(x)), multipliers);
        int32x4_t high = vqdmulhq_s32(widened<T>(vget_high_s16(x)), multipliers);
        if (SATURATE)
            return narrowedWithSaturation(plusOneWhereNegative(low), plusOneWhereNegative(high));
        // Every floor fits 16 bits: a plain narrow.
        const uint16x8_t floor = vreinterpretq_u16_s16(narrowed(low, high));
        return vreinterpretq_s16_u16(vsraq_n_u16(floor, floor, 15));
    }

    KELVRA_NEON KELVRA_ALWAYS_INLINE static int16x8_t packWholeHalf(int16x8_t x, int16x8_t wholes) {
#if KELVRA_AARCH64
        return narrowedWithSaturation(vmull_s16(vget_low_s16(x), vget_low_s16(wholes)), vmull_high_s16(x, wholes));
#else
        return narrowedWithSaturation(vmull_s16(vget_low_s16(x), vget_low_s16(wholes)),
                                      vmull_s16(vget_high_s16(x), vget_high_s16(wholes)));
#endif
    }

    // Four samples in 32-bit lanes, shifted left by T (ARMv7 has no vshll by 0).
    template <unsigned T>
    KELVRA_NEON KELVRA_ALWAYS_INLINE static int32x4_t widened(int16x4_t half) {
        if constexpr (T == 0)
            return vmovl_s16(half);
        else
            return vshll_n_s16(half, T);
    }
    // Both 32-bit vectors narrowed to 16 bits, as they are (which the
    // compiler makes one unzip) or saturated. On ARMv7 the saturating narrow
    // is written into both halves of one register by hand: GCC, given the
    // intrinsics, narrows the second half into the register of its input and
    // then copies it, one vorr more per vector.
    KELVRA_NEON KELVRA_ALWAYS_INLINE static int16x8_t narrowed(int32x4_t low, int32x4_t high) {
#if KELVRA_AARCH64
        return vmovn_high_s32(vmovn_s32(low), high);
#else
        return vcombine_s16(vmovn_s32(low), vmovn_s32(high));
#endif
    }
    KELVRA_NEON KELVRA_ALWAYS_INLINE static int16x8_t narrowedWithSaturation(int32x4_t low, int32x4_t high) {
#if KELVRA_AARCH64
        return vqmovn_high_s32(vqmovn_s32(low), high);
#else
        int16x8_t both;
        __asm__("vqmovn.s32 %e0, %q1\n\tvqmovn.s32 %f0, %q2" : "=&w"(both) : "w"(low), "w"(high));
        return both;
#endif
    }
    KELVRA_NEON KELVRA_ALWAYS_INLINE static int32x4_t plusOneWhereNegative(int32x4_t v) {
        return vreinterpretq_s32_u32(vsraq_n_u32(vreinterpretq_u32_s32(v), vreinterpretq_u32_s32(v), 31));
    }
};

}  // namespace

#define KELVRA_LANES_TARGET KELVRA_NEON
#define KELVRA_LANES NeonLanes
#define KELVRA_LANES_PATH Neon
#include "audio/boost_lanes.h"
