// The peer of the ARM model (arm_model.py): what a host could pick instead
// of the boost on NEON, the 8.8 fixed-point gain of media frameworks' volume
// filters, (sample * gain + 128) >> 8 saturated, inexact by design, in the
// form those filters take on NEON: two widening multiplies and two rounding,
// saturating narrows per 8 samples. Built by the preset's own compiler with
// the library's flags; only its loop is read, never run.
#include <arm_neon.h>

#include <stddef.h>
#include <stdint.h>

#if defined(__arm__)
#define KELVRA_PEER_NEON __attribute__((target("fpu=neon")))
#else
#define KELVRA_PEER_NEON
#endif

extern "C" KELVRA_PEER_NEON void kelvraArmPeer(int16_t *samples, size_t count, int16_t first,
                                                int16_t second) {
    const int16x8_t gains = vreinterpretq_s16_u32(vdupq_n_u32(static_cast<uint16_t>(first) |
                                                              (uint32_t{static_cast<uint16_t>(second)} << 16)));
    for (size_t i = 0; i + 8 <= count; i += 8) {
        const int16x8_t x = vld1q_s16(samples + i);
        const int32x4_t low = vmull_s16(vget_low_s16(x), vget_low_s16(gains));
#if defined(__aarch64__)
        const int32x4_t high = vmull_high_s16(x, gains);
#else
        const int32x4_t high = vmull_s16(vget_high_s16(x), vget_high_s16(gains));
#endif
        vst1q_s16(samples + i, vcombine_s16(vqrshrn_n_s32(low, 8), vqrshrn_n_s32(high, 8)));
    }
}
