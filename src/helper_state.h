// The module-wide state record: one instance for the whole process, guarded
// by no lock. The host's thread owns every field but the boost factors
// (which any thread may set and the audio thread reads, as one word, whole
// and relaxed); the loader lock serialises attach and detach with everything
// else.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform.h"
#include "vendor_api.h"

// The two boost factors are the only values shared with the audio thread,
// held as one 64-bit word: the float bit pattern of firstChannelBoost in the
// low half, that of secondChannelBoost in the high half. The setter writes
// the word whole and the DSP functions read it whole, so that every frame is
// boosted by the two factors of one setting and a changed word is itself the
// news of a new setting. Lock-free on every target: SSE2's movq on 32-bit
// x86, ldrexd and strexd on ARMv7.
using BoostFactors = std::atomic<std::uint64_t>;
static_assert(BoostFactors::is_always_lock_free, "the boost factors must be one lock-free word");
static_assert(sizeof(BoostFactors) == 8, "the boost factors must be one 64-bit word");

// [any thread] The halves of the word, as bit patterns.
namespace boostword {
constexpr std::uint64_t of(std::uint32_t firstBits, std::uint32_t secondBits) {
    return firstBits | (std::uint64_t{secondBits} << 32);
}
constexpr std::uint32_t firstBits(std::uint64_t word) { return static_cast<std::uint32_t>(word); }
constexpr std::uint32_t secondBits(std::uint64_t word) { return static_cast<std::uint32_t>(word >> 32); }
constexpr std::uint32_t FLOAT_ONE = 0x3F800000u;  // bit pattern of 1.0f
// Both factors 1.0: every channel as it is.
constexpr std::uint64_t UNITY = of(FLOAT_ONE, FLOAT_ONE);
}  // namespace boostword

struct BoostPath;

struct HelperState {
    std::int32_t initialized;
    ModuleHandle bassModule;
    ModuleHandle bassFxModule;
    AudioApi api;
    // firstChannelBoost and secondChannelBoost (boostword above).
    BoostFactors channelBoosts;
    std::int32_t loadedFileChannels;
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
