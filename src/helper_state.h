// The module-wide state record: one instance for the whole process, guarded
// by no lock. The host's thread owns every field but the two factors (which
// any thread may set and the audio thread reads, whole and relaxed); the
// loader lock serialises attach and detach with everything else.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform.h"
#include "vendor_api.h"

// The boost factors are the values shared with the audio thread, with the
// count of settings that tells it of a change; each must be a single
// lock-free 32-bit value so that reads and writes are whole.
using BoostFactor = std::atomic<float>;
static_assert(BoostFactor::is_always_lock_free, "boost factor must be lock-free");
static_assert(sizeof(BoostFactor) == 4, "boost factor must be one 32-bit value");
static_assert(std::atomic<std::uint32_t>::is_always_lock_free, "the settings count must be lock-free");

struct BoostPath;

struct HelperState {
    std::int32_t initialized;
    ModuleHandle bassModule;
    ModuleHandle bassFxModule;
    AudioApi api;
    BoostFactor firstChannelBoost;
    BoostFactor secondChannelBoost;
    // Settings made so far: the setter advances it once both factors are
    // stored, so that a DSP function checks one word per block for a change
    // of either.
    std::atomic<std::uint32_t> boostSettings;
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
