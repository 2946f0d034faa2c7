// The boost on ARM's NEON (64-bit ARM, and 32-bit ARMv7 where the kernel
// reports NEON: only the functions marked for it use it there), eight
// samples a block, in 32-bit integer lanes with no floating-point
// operation, so that no rounding mode, flush or trap of the audio thread can
// reach it. A clamped factor is sign * mantissa / 2^shift with a 24-bit
// mantissa and a shift of at least 8; with high = mantissa >> 8 and
// low = mantissa & 255,
//   |sample * factor| truncated = (|sample| * high + (|sample| * low >> 8)) >> (shift - 8)
// exactly (a floor of a floor is one floor), every term within 32 bits. A
// right shift by 32 or more gives 0 (NEON's register shifts do), as the
// true result is then below one. The narrowing move saturates to 16 bits.
#include <arm_neon.h>

#include "audio/boost_kernel.h"
#include "audio/boost_paths.h"

#if KELVRA_ARM32
#define KELVRA_NEON KELVRA_TARGET("fpu=neon")
#else
#define KELVRA_NEON
#endif

namespace {

using namespace kernel;

// The split factors for four lanes, alternating first and second channel.
struct LaneFactors {
    uint32x4_t high, low;
    int32x4_t rightShift;  // -(shift - 8): a negative register shift shifts right
    uint32x4_t negative;   // all ones where the factor is negative
};

KELVRA_NEON KELVRA_ALWAYS_INLINE LaneFactors laneFactors(std::uint32_t first, std::uint32_t second) {
    const FactorParts a = factorParts(clampFactorBits(first)), b = factorParts(clampFactorBits(second));
    const std::uint32_t high[4] = {a.mantissa >> 8, b.mantissa >> 8, a.mantissa >> 8, b.mantissa >> 8};
    const std::uint32_t low[4] = {a.mantissa & 0xFF, b.mantissa & 0xFF, a.mantissa & 0xFF, b.mantissa & 0xFF};
    const std::int32_t shiftA = -static_cast<std::int32_t>(a.shift - 8), shiftB = -static_cast<std::int32_t>(b.shift - 8);
    const std::int32_t shift[4] = {shiftA, shiftB, shiftA, shiftB};
    const std::uint32_t negA = a.negative ? ~0u : 0u, negB = b.negative ? ~0u : 0u;
    const std::uint32_t negative[4] = {negA, negB, negA, negB};
    return {vld1q_u32(high), vld1q_u32(low), vld1q_s32(shift), vld1q_u32(negative)};
}

// Four samples, widened to 32 bits, times their factors.
KELVRA_NEON KELVRA_ALWAYS_INLINE int32x4_t boostFour(int32x4_t samples, const LaneFactors &factors) {
    const uint32x4_t magnitude = vreinterpretq_u32_s32(vabsq_s32(samples));
    const uint32x4_t sum = vaddq_u32(vmulq_u32(magnitude, factors.high),
                                     vshrq_n_u32(vmulq_u32(magnitude, factors.low), 8));
    const int32x4_t truncated = vreinterpretq_s32_u32(vshlq_u32(sum, factors.rightShift));
    const uint32x4_t negative = veorq_u32(vreinterpretq_u32_s32(vshrq_n_s32(samples, 31)), factors.negative);
    return vbslq_s32(negative, vnegq_s32(truncated), truncated);
}

KELVRA_NEON KELVRA_ALWAYS_INLINE void boostEight(unsigned char *at, const LaneFactors &factors) {
    const int16x8_t samples = vreinterpretq_s16_u8(vld1q_u8(at));
    const int32x4_t low = boostFour(vmovl_s16(vget_low_s16(samples)), factors);
    const int32x4_t high = boostFour(vmovl_s16(vget_high_s16(samples)), factors);
    vst1q_u8(at, vreinterpretq_u8_s16(vcombine_s16(vqmovn_s32(low), vqmovn_s32(high))));
}

template <unsigned CHANNELS>
KELVRA_NEON KELVRA_ALWAYS_INLINE void boostNeon(void *buffer, vendor::DWORD length) {
    auto *bytes = static_cast<unsigned char *>(buffer);
    const std::size_t samples = wholeFrameSamples<CHANNELS>(length);
    FactorReader<CHANNELS> reader(readFactors());  // the first block's factors
    LaneFactors factors = laneFactors(reader.first, reader.second);
    std::size_t i = 0;
    for (; i + BLOCK_SAMPLES <= samples; i += BLOCK_SAMPLES) {
        boostEight(bytes + i * SAMPLE_BYTES, factors);
        if (reader.changed())  // the next block's
            factors = laneFactors(reader.first, reader.second);
    }
    boostFramesOneByOne<CHANNELS>(bytes, i, samples);
}

}  // namespace

extern "C" KELVRA_NEON void VENDOR_CALL monoBoostDspNeon(vendor::HDSP, vendor::DWORD, void *buffer,
                                                         vendor::DWORD length, void *) {
    boostNeon<1>(buffer, length);
}

extern "C" KELVRA_NEON void VENDOR_CALL stereoBoostDspNeon(vendor::HDSP, vendor::DWORD, void *buffer,
                                                           vendor::DWORD length, void *) {
    boostNeon<2>(buffer, length);
}
