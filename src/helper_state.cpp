#include "helper_state.h"

#include "audio/boost_paths.h"
#include "audio/cpu_dispatch.h"

// Static storage: every entry point and the channel count start null and 0
// when the library is loaded; attach sets the rest. The portable path holds
// until then, so that no boost is ever without DSP functions.
HelperState helperState{0, nullptr, nullptr, {}, {boostword::UNITY}, 0, &PORTABLE_BOOST_PATH};

void helperProcessAttach() {
    helperState.initialized = 0;
    helperState.channelBoosts.store(boostword::UNITY, std::memory_order_relaxed);
    helperState.bassModule = nullptr;
    helperState.bassFxModule = nullptr;
    helperState.boostPath = &chooseBoostPath(cpuFeatures());
}

void helperProcessDetach(bool processTerminating) {
    // When the process is terminating the vendor libraries may already be
    // gone, and the platform's rules forbid touching them.
    if (!processTerminating)
        helperReleaseLibraries();
}

void helperReleaseLibraries() {
    if (helperState.bassModule)
        platformReleaseLibrary(helperState.bassModule);
    if (helperState.bassFxModule)
        platformReleaseLibrary(helperState.bassFxModule);
    helperState.bassModule = nullptr;
    helperState.bassFxModule = nullptr;
    helperState.api = AudioApi{};
}
