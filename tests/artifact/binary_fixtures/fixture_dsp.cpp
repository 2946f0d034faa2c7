// A fixture library for the binary check's self-test: a DSP function pair
// and a setter shaped like the library's (the setter stores the factor word
// of a state record, the DSP functions read it), built with the library's
// compiler and flags, with the one fault that KELVRA_FIXTURE_FAULT names
// planted in the mono DSP function or the setter. The check must fail on
// every fault and pass on none (the clean fixture). Faults that the
// compiler would never emit are planted as the instructions themselves, in
// inline assembly: those of a fault with many cases (every mnemonic of an
// instruction-set list) come from fixture_planted.h, which the self-test
// writes. The fixture is only read, never run.
#include <stdint.h>

#include "audio/fp_control.h"
#include "fixture_outside.h"
#include "helper_state.h"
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
#define KELVRA_FIXTURE_x87_in_setter 24
#define KELVRA_FIXTURE_control_write_in_dsp 25
#define KELVRA_FIXTURE_factor_store_in_halves 26
#define KELVRA_FIXTURE_factor_store_strd 27
#define KELVRA_FIXTURE_factor_store_through_pointer 28
#define KELVRA_FIXTURE_no_factor_store 29
#define KELVRA_FIXTURE_factor_read_in_halves 30
#define KELVRA_FIXTURE_factor_read_ldrd 31
#define KELVRA_FIXTURE_factor_read_by_first_half 32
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
#elif KELVRA_FIXTURE_FAULT_IS(control_write_in_dsp)
#if defined(__x86_64__)
#define KELVRA_FIXTURE_ASM "stmxcsr -4(%%rsp)\n\tldmxcsr -4(%%rsp)"
#elif defined(__i386__)
#define KELVRA_FIXTURE_ASM "stmxcsr -4(%%esp)\n\tldmxcsr -4(%%esp)"
#elif defined(__aarch64__)
#define KELVRA_FIXTURE_ASM "mrs x8, fpcr\n\tmsr fpcr, x8"
#else
#define KELVRA_FIXTURE_ASM "vmrs r3, fpscr\n\tvmsr fpscr, r3"
#endif
#elif defined(KELVRA_FIXTURE_PLANTED)
#include "fixture_planted.h"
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

// The factor word's halves, as a faulty reader or setter takes them.
[[maybe_unused]] KELVRA_ALWAYS_INLINE volatile uint32_t *factorHalves() {
    return reinterpret_cast<volatile uint32_t *>(&helperState.channelBoosts);
}

// The factor word as the mono DSP function reads it: whole, but for the
// faults of its reading.
KELVRA_ALWAYS_INLINE uint64_t monoFactorWord() {
#if KELVRA_FIXTURE_FAULT_IS(factor_read_in_halves)
    return boostword::of(factorHalves()[0], factorHalves()[1]);
#elif KELVRA_FIXTURE_FAULT_IS(factor_read_by_first_half)
    return factorHalves()[0];
#elif KELVRA_FIXTURE_FAULT_IS(factor_read_ldrd) && defined(__arm__)
    uint64_t word;
    __asm__ volatile("ldrd %Q0, %R0, [%1]" : "=r"(word) : "r"(&helperState.channelBoosts) : "memory");
    return word;
#else
    return helperState.channelBoosts.load();
#endif
}

// The DSP work of both functions: every whole sample shifted right, by a
// bit of the factor word more.
KELVRA_ALWAYS_INLINE void scale(void *buffer, DWORD length, uint64_t word) {
    auto *samples = static_cast<int16_t *>(buffer);
    const int32_t by = shift + static_cast<int32_t>(word & 1);
    for (DWORD i = 0; i < length / 2; ++i)
        samples[i] = static_cast<int16_t>(samples[i] >> by);
}

}  // namespace

// The fixture's own state record, whose factor word the functions use.
HelperState helperState{0, nullptr, nullptr, {}, BoostFactors{boostword::UNITY}, 0, nullptr};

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
                     , "xmm0", "xmm1", "xmm2", "eax", "ecx", "edx"
#elif defined(__aarch64__)
                     , "x8"
#else
                     , "r3"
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
        scale(buffer, length, monoFactorWord());
#else
    scale(buffer, length, monoFactorWord());
#endif
#if KELVRA_FIXTURE_FAULT_IS(tail_branch)
    fixtureOutside(handle, channel, buffer, length, user);
#elif KELVRA_FIXTURE_FAULT_IS(jump_through_register)
    outsidePointer(handle, channel, buffer, length, user);
#else
    static_cast<void>(handle), static_cast<void>(channel), static_cast<void>(user);
#endif
}

void VENDOR_CALL stereoBoostDspFixture(HDSP, DWORD, void *buffer, DWORD length, void *) {
    scale(buffer, length, helperState.channelBoosts.load());
}

// Where a faulty setter stores the word: through a pointer that it reads.
uint64_t fixtureWord;
uint64_t *volatile fixtureWordPointer = &fixtureWord;

void KELVRA_HELPER_CALL kelvraHelper_audio_setBoostPercentages(int32_t first, int32_t second) {
    const int32_t percentages[2] = {first, second};
    uint32_t bits[2];
#if KELVRA_FIXTURE_FAULT_IS(x87_in_setter)
    __asm__ volatile("fninit" ::: "memory");
#endif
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
        __builtin_memcpy(&bits[i], &factor, sizeof factor);
    }
    const uint64_t word = boostword::of(bits[0], bits[1]);
#if KELVRA_FIXTURE_FAULT_IS(factor_store_in_halves)
    factorHalves()[0] = boostword::firstBits(word);
    factorHalves()[1] = boostword::secondBits(word);
#elif KELVRA_FIXTURE_FAULT_IS(factor_store_strd) && defined(__arm__)
    __asm__ volatile("strd %Q0, %R0, [%1]" ::"r"(word), "r"(&helperState.channelBoosts) : "memory");
#elif KELVRA_FIXTURE_FAULT_IS(factor_store_through_pointer)
    __atomic_store_n(fixtureWordPointer, word, __ATOMIC_RELAXED);
#elif KELVRA_FIXTURE_FAULT_IS(no_factor_store)
    uint64_t kept = word;
    __asm__ volatile("" : "+r"(kept));
#else
    helperState.channelBoosts.store(word);
#endif
}

}  // extern "C"
