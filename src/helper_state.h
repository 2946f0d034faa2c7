// The module-wide state record: one instance for the whole process, guarded
// by no lock. The host's thread owns every field but the boost factors
// (which any thread may set and the audio thread reads, as one word, whole
// and relaxed); the loader lock serialises attach and detach with everything
// else.
#pragma once

#include <stdint.h>

#include "compiler.h"
#include "platform.h"
#include "vendor_api.h"

// The two boost factors are the only values shared with the audio thread,
// held as one 64-bit word: the float bit pattern of firstChannelBoost in the
// low half, that of secondChannelBoost in the high half. The setter writes
// the word whole and the DSP functions read it whole, so that every frame is
// boosted by the two factors of one setting and a changed word is itself the
// news of a new setting. Relaxed order suffices: nothing else is published
// with it. Lock-free on every target: SSE2's movq on 32-bit x86, ldrexd and
// strexd on ARMv7. With the compiler's atomic builtins, as the library uses
// no C++ library header (a target without a runtime has none of its own).
class BoostFactors {
public:
    constexpr explicit BoostFactors(uint64_t word) : word_(word) {}
    // [any thread]
    // Inlined into the DSP functions, which call nothing.
    KELVRA_ALWAYS_INLINE uint64_t load() const { return __atomic_load_n(&word_, __ATOMIC_RELAXED); }
    KELVRA_ALWAYS_INLINE void store(uint64_t word) { __atomic_store_n(&word_, word, __ATOMIC_RELAXED); }
    // [any thread] Whether the word differs from one held, read whole: on
    // x86-64 a compare with the word in memory, one instruction that the
    // branch after it joins.
    KELVRA_ALWAYS_INLINE bool differsFrom(uint64_t held) const {
#if defined(__x86_64__)
        bool differs;
        __asm__ volatile("cmpq %2, %1" : "=@ccne"(differs) : "m"(word_), "r"(held));
        return differs;
#else
        return load() != held;
#endif
    }
    // [any thread] Whether the first factor's half differs (the low half:
    // every target is little-endian), for a mono stream, which uses that
    // factor alone: one 32-bit read, which costs less than a 64-bit one on
    // 32-bit targets (ldrexd on ARM); on x86-64 a compare in memory (in
    // 32-bit x86 code the compare in memory measured slower than a load and
    // a compare).
    KELVRA_ALWAYS_INLINE bool firstDiffersFrom(uint32_t held) const {
#if defined(__x86_64__)
        return halfDiffers(0, held);
#else
        using Half = uint32_t __attribute__((may_alias));
        return __atomic_load_n(reinterpret_cast<const Half *>(&word_), __ATOMIC_RELAXED) != held;
#endif
    }

private:
#if defined(__x86_64__)
    KELVRA_ALWAYS_INLINE bool halfDiffers(unsigned half, uint32_t held) const {
        bool differs;
        __asm__ volatile("cmpl %2, %1" : "=@ccne"(differs) : "m"(reinterpret_cast<const uint32_t *>(&word_)[half]),
                         "r"(held));
        return differs;
    }
#endif

    // Aligned to its size, as 32-bit x86 aligns a 64-bit integer to 4 alone.
    alignas(8) uint64_t word_;
};
static_assert(__atomic_always_lock_free(sizeof(uint64_t), 0), "the boost factors must be one lock-free word");
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the first factor is the word's low half at its address");
static_assert(sizeof(BoostFactors) == 8 && alignof(BoostFactors) == 8, "the boost factors must be one 64-bit word");

// [any thread] The halves of the word, as bit patterns.
namespace boostword {
constexpr uint64_t of(uint32_t firstBits, uint32_t secondBits) {
    return firstBits | (uint64_t{secondBits} << 32);
}
constexpr uint32_t firstBits(uint64_t word) { return static_cast<uint32_t>(word); }
constexpr uint32_t secondBits(uint64_t word) { return static_cast<uint32_t>(word >> 32); }
constexpr uint32_t FLOAT_ONE = 0x3F800000u;  // bit pattern of 1.0f
// Both factors 1.0: every channel as it is.
constexpr uint64_t UNITY = of(FLOAT_ONE, FLOAT_ONE);
}  // namespace boostword

struct BoostPath;

struct HelperState {
    int32_t initialized;
    ModuleHandle bassModule;
    ModuleHandle bassFxModule;
    AudioApi api;
    // firstChannelBoost and secondChannelBoost (boostword above).
    BoostFactors channelBoosts;
    int32_t loadedFileChannels;
    // The DSP functions that loads attach: the portable path until attach
    // chooses the fastest one this machine runs.
    const BoostPath *boostPath;
};

extern KELVRA_INTERNAL HelperState helperState;

// [loader lock] Called by the platform's attach and detach notifications. At
// detach, processTerminating says the whole process is going away (as
// opposed to this library being unloaded), in which case nothing is
// released.
void helperProcessAttach();
void helperProcessDetach(bool processTerminating);

// [host thread, or loader lock at detach] Gives back the references to both
// vendor libraries and forgets their entry points; initialized is left as
// it is.
void helperReleaseLibraries();
