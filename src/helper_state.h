// The module-wide state record: one instance for the whole process, guarded
// by no lock. The host's thread owns every field but the boost factors
// (which any thread may set and the audio thread reads, as one word, whole
// and relaxed); the loader lock serialises attach and detach with everything
// else.
#pragma once

#include <stdint.h>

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
    uint64_t load() const { return __atomic_load_n(&word_, __ATOMIC_RELAXED); }
    void store(uint64_t word) { __atomic_store_n(&word_, word, __ATOMIC_RELAXED); }

private:
    // Aligned to its size, as 32-bit x86 aligns a 64-bit integer to 4 alone.
    alignas(8) uint64_t word_;
};
static_assert(__atomic_always_lock_free(sizeof(uint64_t), 0), "the boost factors must be one lock-free word");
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

extern HelperState helperState;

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
