#include "helper_state.h"

#include "audio/boost_paths.h"
#include "audio/cpu_dispatch.h"

// Static storage: every entry point and the channel count start null and 0
// when the library is loaded; attach sets the rest. The portable path holds
// until then, so that no boost is ever without DSP functions.
HelperState helperState{0, nullptr, nullptr, {}, BoostFactors{boostword::UNITY}, 0, &PORTABLE_BOOST_PATH};

void helperProcessAttach() {
    helperState.initialized = 0;
    helperState.channelBoosts.store(boostword::UNITY);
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
    // Field by field: a copy of a whole record becomes a call of memcpy or
    // memset where the compiler does not optimise, and a target without a
    // C runtime has neither.
    AudioApi &api = helperState.api;
    api.BASS_StreamCreateFile = nullptr;
    api.BASS_ChannelSetDSP = nullptr;
    api.BASS_ChannelGetInfo = nullptr;
    api.BASS_ChannelFree = nullptr;
    api.BASS_FX_TempoCreate = nullptr;
}
