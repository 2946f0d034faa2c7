// The boost on ARM's NEON (64-bit ARM, and 32-bit ARMv7 where the kernel
// reports NEON: only the functions marked for it use it there): the 16-bit
// lanes of boost_lanes.h, eight samples a vector, with no floating-point
// operation, so that no rounding mode, flush or trap of the audio thread can
// reach it. NEON has no 16-bit multiply-high; its 32-bit lanes give the two
// forms that need products their own shape:
//  - the fraction floor(m F), F = (A 2^16 + B) / 2^32: with B = 0 the high
//    halves of the widening products m A, else the doubling multiply-high
//    of m by F / 2 in 32-bit lanes (an odd F, which no percentage gives,
//    goes one sample at a time);
//  - the pack form, x s I plus the fraction times its sign, as a widening
//    multiply and a widening multiply-accumulate, narrowed with saturation.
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
    using Vector = int16x8_t;
    static constexpr size_t SAMPLES = 8;
    static constexpr size_t ALIGNMENT = 1;
    static constexpr bool OWN_FRACTION = true, OWN_PACK = true, EVEN_FRACTIONS = true;

    KELVRA_NEON KELVRA_ALWAYS_INLINE static Vector load(const unsigned char *at) {
        return vreinterpretq_s16_u8(vld1q_u8(at));
    }
    KELVRA_NEON KELVRA_ALWAYS_INLINE static void store(unsigned char *at, Vector v) {
        vst1q_u8(at, vreinterpretq_u8_s16(v));
    }
    KELVRA_NEON KELVRA_ALWAYS_INLINE static void storeFirstBlock(unsigned char *at, Vector v) { store(at, v); }
    KELVRA_NEON KELVRA_ALWAYS_INLINE static Vector zero() { return vdupq_n_s16(0); }
    KELVRA_NEON KELVRA_ALWAYS_INLINE static Vector pair(uint16_t first, uint16_t second) {
        return vreinterpretq_s16_u32(vdupq_n_u32(first | (uint32_t{second} << 16)));
    }
    KELVRA_NEON KELVRA_ALWAYS_INLINE static Vector quad(uint16_t a0, uint16_t a1, uint16_t b0,
                                                        uint16_t b1) {
        return vreinterpretq_s16_u64(vdupq_n_u64((uint64_t{b0 | (uint32_t{b1} << 16)} << 32) |
                                                 (a0 | (uint32_t{a1} << 16))));
    }
    KELVRA_NEON KELVRA_ALWAYS_INLINE static Vector add(Vector a, Vector b) { return vaddq_s16(a, b); }
    KELVRA_NEON KELVRA_ALWAYS_INLINE static Vector addSaturating(Vector a, Vector b) { return vqaddq_s16(a, b); }
    KELVRA_NEON KELVRA_ALWAYS_INLINE static Vector subtractSaturating(Vector a, Vector b) {
        return vqsubq_s16(a, b);
    }
    KELVRA_NEON KELVRA_ALWAYS_INLINE static Vector bitXor(Vector a, Vector b) { return veorq_s16(a, b); }
    // ~a & b
    KELVRA_NEON KELVRA_ALWAYS_INLINE static Vector andNot(Vector a, Vector b) { return vbicq_s16(b, a); }
    KELVRA_NEON KELVRA_ALWAYS_INLINE static Vector shiftRightLogical15(Vector v) {
        return vreinterpretq_s16_u16(vshrq_n_u16(vreinterpretq_u16_s16(v), 15));
    }
    // The magnitude as an unsigned lane: abs wraps -32768 to 0x8000, 32768.
    KELVRA_NEON KELVRA_ALWAYS_INLINE static Vector magnitude(Vector x) { return vabsq_s16(x); }
    // v negated where sign is negative (v is 0 where sign is 0).
    KELVRA_NEON KELVRA_ALWAYS_INLINE static Vector applySign(Vector v, Vector sign) {
        const Vector mask = vshrq_n_s16(sign, 15);
        return vsubq_s16(veorq_s16(v, mask), mask);
    }
    // v given the sign of x times the factor's: that of x, or of its
    // complement where the factor is negative (complemented, x = -1 gives 0,
    // but v, a magnitude below 1 times 1, is 0 then too).
    template <class Constants>
    KELVRA_NEON KELVRA_ALWAYS_INLINE static Vector applySignAndFactorSign(Vector v, Vector x, const Constants &c) {
        return applySign(v, veorq_s16(x, c.flip));
    }

    // floor(m F) for unsigned magnitudes m, from the fraction's words a and
    // b (b 0 unless LOW_WORD). With a 16-bit fraction, the high halves of
    // the widening products; with all 32 bits, the doubling multiply-high of
    // 32-bit lanes, (2 m (F / 2)) >> 32, exact for an even F
    // (EVEN_FRACTIONS) and m at most 2^15.
    template <bool LOW_WORD>
    KELVRA_NEON KELVRA_ALWAYS_INLINE static Vector fraction(Vector m, Vector a, Vector b) {
        const uint16x8_t um = vreinterpretq_u16_s16(m), ua = vreinterpretq_u16_s16(a);
        if (!LOW_WORD)
            return vreinterpretq_s16_u16(
                highHalves(vmull_u16(vget_low_u16(um), vget_low_u16(ua)), highProduct(um, ua)));
        // F / 2 per 32-bit lane, the channels alternating as the samples do.
        const int32x4_t halfFraction =
            vreinterpretq_s32_u32(vshrq_n_u32(vreinterpretq_u32_u16(zipLow(vreinterpretq_u16_s16(b), ua)), 1));
        const int32x4_t low = vqdmulhq_s32(vreinterpretq_s32_u32(vmovl_u16(vget_low_u16(um))), halfFraction);
        const int32x4_t high = vqdmulhq_s32(vreinterpretq_s32_u32(vmovl_u16(vget_high_u16(um))), halfFraction);
        return vreinterpretq_s16_u16(lowHalves(vreinterpretq_u32_s32(low), vreinterpretq_u32_s32(high)));
    }

    // x s I, plus the fraction floor(m F) times the sign of x and of the
    // factor (1 or -1, so that the multiply-accumulate applies both signs
    // at once) where there is one, saturated.
    template <bool FRACTION, class Constants>
    KELVRA_NEON KELVRA_ALWAYS_INLINE static Vector packWholeAndFraction(Vector x, Vector fraction, const Constants &c) {
        int32x4_t low = vmull_s16(vget_low_s16(x), vget_low_s16(c.wholes));
        int32x4_t high = highSignedProduct(x, c.wholes);
        if (FRACTION) {
            // The sign as 1 or -1: the mask of applySignAndFactorSign, with
            // its lowest bit set.
            const Vector sign = vorrq_s16(vshrq_n_s16(veorq_s16(x, c.flip), 15), vdupq_n_s16(1));
            low = vmlal_s16(low, vget_low_s16(fraction), vget_low_s16(sign));
#if KELVRA_AARCH64
            high = vmlal_high_s16(high, fraction, sign);
#else
            high = vmlal_s16(high, vget_high_s16(fraction), vget_high_s16(sign));
#endif
        }
        return vcombine_s16(vqmovn_s32(low), vqmovn_s32(high));
    }

private:
    KELVRA_NEON KELVRA_ALWAYS_INLINE static int32x4_t highSignedProduct(int16x8_t a, int16x8_t b) {
#if KELVRA_AARCH64
        return vmull_high_s16(a, b);
#else
        return vmull_s16(vget_high_s16(a), vget_high_s16(b));
#endif
    }
    KELVRA_NEON KELVRA_ALWAYS_INLINE static uint32x4_t highProduct(uint16x8_t a, uint16x8_t b) {
#if KELVRA_AARCH64
        return vmull_high_u16(a, b);
#else
        return vmull_u16(vget_high_u16(a), vget_high_u16(b));
#endif
    }
    // The first four lanes of a and b, interleaved.
    KELVRA_NEON KELVRA_ALWAYS_INLINE static uint16x8_t zipLow(uint16x8_t a, uint16x8_t b) {
#if KELVRA_AARCH64
        return vzip1q_u16(a, b);
#else
        return vzipq_u16(a, b).val[0];
#endif
    }
    // The low 16 bits of each 32-bit lane, low lanes first.
    KELVRA_NEON KELVRA_ALWAYS_INLINE static uint16x8_t lowHalves(uint32x4_t low, uint32x4_t high) {
#if KELVRA_AARCH64
        return vuzp1q_u16(vreinterpretq_u16_u32(low), vreinterpretq_u16_u32(high));
#else
        return vuzpq_u16(vreinterpretq_u16_u32(low), vreinterpretq_u16_u32(high)).val[0];
#endif
    }
    // The high 16 bits of each 32-bit lane, low lanes first.
    KELVRA_NEON KELVRA_ALWAYS_INLINE static uint16x8_t highHalves(uint32x4_t low, uint32x4_t high) {
#if KELVRA_AARCH64
        return vuzp2q_u16(vreinterpretq_u16_u32(low), vreinterpretq_u16_u32(high));
#else
        return vuzpq_u16(vreinterpretq_u16_u32(low), vreinterpretq_u16_u32(high)).val[1];
#endif
    }
};

}  // namespace

#define KELVRA_LANES_TARGET KELVRA_NEON
#include "audio/boost_lanes.h"

extern "C" KELVRA_NEON void VENDOR_CALL monoBoostDspNeon(vendor::HDSP, vendor::DWORD, void *buffer,
                                                         vendor::DWORD length, void *) {
    lanes::boostLanes<NeonLanes, 1>(buffer, length);
}

extern "C" KELVRA_NEON void VENDOR_CALL stereoBoostDspNeon(vendor::HDSP, vendor::DWORD, void *buffer,
                                                           vendor::DWORD length, void *) {
    lanes::boostLanes<NeonLanes, 2>(buffer, length);
}
