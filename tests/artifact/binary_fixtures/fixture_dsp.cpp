// A fixture library for the binary check's self-test: a DSP function pair
// and a setter shaped like the library's, built with the library's compiler
// and flags, with the one fault that KELVRA_FIXTURE_FAULT names planted in
// the mono DSP function or the setter. The check must fail on every fault
// and pass on none (the clean fixture). Faults that the compiler would
// never emit are planted as the instructions themselves, in inline
// assembly; the fixture is only read, never run.
#include <stdint.h>

#include "audio/fp_control.h"
#include "fixture_outside.h"
#include "kelvraHelper.h"

#define KELVRA_FIXTURE_clean 0
#define KELVRA_FIXTURE_direct_call 1
#define KELVRA_FIXTURE_tail_branch 2
#define KELVRA_FIXTURE_call_through_register 3
#define KELVRA_FIXTURE_jump_through_register 4
#define KELVRA_FIXTURE_no_control_write 5
#define KELVRA_FIXTURE_ssse3_in_sse2_path 6
#define KELVRA_FIXTURE_sse41_in_ssse3_path 7
#define KELVRA_FIXTURE_avx_in_ssse3_path 8
#define KELVRA_FIXTURE_restore_only 9
#define KELVRA_FIXTURE_kernel_call 10
#define KELVRA_FIXTURE_no_multiply 11
#define KELVRA_FIXTURE_x87_fninit 12
#define KELVRA_FIXTURE_x87_fld1_fchs 13
#define KELVRA_FIXTURE_sse3_in_sse2_path 14
#define KELVRA_FIXTURE_sse42_in_ssse3_path 15
#define KELVRA_FIXTURE_vex_without_v_in_ssse3_path 16
#define KELVRA_FIXTURE_zmm_in_avx2_path 17
#define KELVRA_FIXTURE_evex_in_avx2_path 18
#define KELVRA_FIXTURE_mask_in_avx2_path 19
#define KELVRA_FIXTURE_xop_in_avx2_path 20
#define KELVRA_FIXTURE_ymm_without_vzeroupper 21
#define KELVRA_FIXTURE_never_returns 22
#define KELVRA_FIXTURE_impure_pc_thunk 23
#define KELVRA_FIXTURE_FAULT_IS(name) (KELVRA_FIXTURE_FAULT == KELVRA_FIXTURE_##name)

// An instruction of a set beyond the path's needs, compiled for its set.
#if KELVRA_FIXTURE_FAULT_IS(ssse3_in_sse2_path)
#include <tmmintrin.h>
#define KELVRA_FIXTURE_MONO_TARGET KELVRA_TARGET("ssse3")
#define KELVRA_FIXTURE_BEYOND(v) _mm_abs_epi16(v)
#elif KELVRA_FIXTURE_FAULT_IS(sse41_in_ssse3_path)
#include <smmintrin.h>
#define KELVRA_FIXTURE_MONO_TARGET KELVRA_TARGET("sse4.1")
#define KELVRA_FIXTURE_BEYOND(v) _mm_min_epu16(v, _mm_srli_epi16(v, 1))
#elif KELVRA_FIXTURE_FAULT_IS(avx_in_ssse3_path)
#include <immintrin.h>
#define KELVRA_FIXTURE_MONO_TARGET KELVRA_TARGET("avx2")
#define KELVRA_FIXTURE_BEYOND(v) _mm_abs_epi16(v)
#else
#define KELVRA_FIXTURE_MONO_TARGET
#endif

// The planted instructions. The dirty-halves faults sit in a function built
// without the AVX target, so that the compiler adds no vzeroupper of its own.
#if KELVRA_FIXTURE_FAULT_IS(kernel_call)
#if defined(__x86_64__)
#define KELVRA_FIXTURE_ASM "syscall"
#elif defined(__i386__)
#define KELVRA_FIXTURE_ASM "int $0x80"
#else
#define KELVRA_FIXTURE_ASM "svc #0"
#endif
#elif KELVRA_FIXTURE_FAULT_IS(x87_fninit)
#define KELVRA_FIXTURE_ASM "fninit"
#elif KELVRA_FIXTURE_FAULT_IS(x87_fld1_fchs)
#define KELVRA_FIXTURE_ASM "fld1\n\tfchs\n\tfld1\n\tfcompp"  // leaves the x87 stack as it was
#elif KELVRA_FIXTURE_FAULT_IS(sse3_in_sse2_path)
#define KELVRA_FIXTURE_ASM "movddup %%xmm0, %%xmm0"
#elif KELVRA_FIXTURE_FAULT_IS(sse42_in_ssse3_path)
#define KELVRA_FIXTURE_ASM "pcmpgtq %%xmm1, %%xmm0"
#elif KELVRA_FIXTURE_FAULT_IS(vex_without_v_in_ssse3_path)
#define KELVRA_FIXTURE_ASM "andn %%eax, %%ecx, %%edx"  // BMI1: VEX-encoded, no v in its name
#elif KELVRA_FIXTURE_FAULT_IS(zmm_in_avx2_path)
#define KELVRA_FIXTURE_ASM "vpabsw %%zmm0, %%zmm0"
#elif KELVRA_FIXTURE_FAULT_IS(evex_in_avx2_path)
#define KELVRA_FIXTURE_ASM "%{evex%} vpaddw %%xmm1, %%xmm2, %%xmm0"
#elif KELVRA_FIXTURE_FAULT_IS(mask_in_avx2_path)
#define KELVRA_FIXTURE_ASM "kmovw %%k1, %%edx"  // VEX-encoded, but AVX-512's
#elif KELVRA_FIXTURE_FAULT_IS(xop_in_avx2_path)
#define KELVRA_FIXTURE_ASM "vpcmov %%xmm1, %%xmm2, %%xmm3, %%xmm0"
#elif KELVRA_FIXTURE_FAULT_IS(ymm_without_vzeroupper)
#define KELVRA_FIXTURE_ASM "vpcmpeqw %%ymm0, %%ymm0, %%ymm0"
#elif KELVRA_FIXTURE_FAULT_IS(impure_pc_thunk)
#define KELVRA_FIXTURE_ASM "call __x86.get_pc_thunk.bp"
// Named as the compiler names its thunks, but it also clears a register.
__asm__(".pushsection .text.kelvra_fixture_thunk,\"ax\",@progbits\n"
        ".globl __x86.get_pc_thunk.bp\n"
        ".hidden __x86.get_pc_thunk.bp\n"
        ".type __x86.get_pc_thunk.bp, @function\n"
        "__x86.get_pc_thunk.bp:\n"
        "\tmovl (%esp), %ebp\n"
        "\txorl %ecx, %ecx\n"
        "\tret\n"
        ".popsection");
#endif

using vendor::DWORD;
using vendor::HDSP;

namespace {

// Reached through memory, so that the compiler cannot make the call direct.
[[maybe_unused]] vendor::DspProc volatile outsidePointer = fixtureOutside;
int32_t volatile shift = 1;

// The DSP work of both functions: every whole sample shifted right.
KELVRA_ALWAYS_INLINE void scale(void *buffer, DWORD length) {
    auto *samples = static_cast<int16_t *>(buffer);
    const int32_t by = shift;
    for (DWORD i = 0; i < length / 2; ++i)
        samples[i] = static_cast<int16_t>(samples[i] >> by);
}

}  // namespace

extern "C" {

KELVRA_FIXTURE_MONO_TARGET void VENDOR_CALL monoBoostDspFixture(HDSP handle, DWORD channel, void *buffer,
                                                                DWORD length, void *user) {
#if defined(KELVRA_FIXTURE_BEYOND)
    if (length >= 16) {
        auto *first = static_cast<__m128i *>(buffer);
        _mm_storeu_si128(first, KELVRA_FIXTURE_BEYOND(_mm_loadu_si128(first)));
    }
#endif
#if defined(KELVRA_FIXTURE_ASM)
    __asm__ volatile(KELVRA_FIXTURE_ASM ::: "memory", "cc"
#if defined(__i386__) || defined(__x86_64__)
                     , "xmm0", "ecx", "edx"
#endif
    );
#endif
#if KELVRA_FIXTURE_FAULT_IS(direct_call)
    fixtureOutside(handle, channel, buffer, length, user);
#elif KELVRA_FIXTURE_FAULT_IS(call_through_register)
    outsidePointer(handle, channel, buffer, length, user);
#endif
#if KELVRA_FIXTURE_FAULT_IS(never_returns)
    for (;;)
        scale(buffer, length);
#else
    scale(buffer, length);
#endif
#if KELVRA_FIXTURE_FAULT_IS(tail_branch)
    fixtureOutside(handle, channel, buffer, length, user);
#elif KELVRA_FIXTURE_FAULT_IS(jump_through_register)
    outsidePointer(handle, channel, buffer, length, user);
#else
    static_cast<void>(handle), static_cast<void>(channel), static_cast<void>(user);
#endif
}

void VENDOR_CALL stereoBoostDspFixture(HDSP, DWORD, void *buffer, DWORD length, void *) { scale(buffer, length); }

float volatile fixtureFactors[2];

void KELVRA_HELPER_CALL kelvraHelper_audio_setBoostPercentages(int32_t first, int32_t second) {
    const int32_t percentages[2] = {first, second};
    for (int i = 0; i < 2; ++i) {
#if KELVRA_FIXTURE_FAULT_IS(restore_only)
        const fpcontrol::Saved caller{};  // only the restoring write
#elif !KELVRA_FIXTURE_FAULT_IS(no_control_write)
        const fpcontrol::Saved caller = fpcontrol::enterDefault();
#endif
#if KELVRA_FIXTURE_FAULT_IS(no_multiply)
        float factor = static_cast<float>(percentages[i]);
        KELVRA_PIN_IN_REGISTER(factor);
#else
        double product = percentages[i];
        KELVRA_PIN_IN_REGISTER(product);
        product *= 0.01;
        float factor = static_cast<float>(product);
        KELVRA_PIN_IN_REGISTER(factor);
#endif
#if !KELVRA_FIXTURE_FAULT_IS(no_control_write)
        fpcontrol::leave(caller);
#endif
        fixtureFactors[i] = factor;
    }
}

}  // extern "C"
