// Run-time binding of the audio library and its tempo add-on.
#include "helper_state.h"
#include "kelvraHelper.h"

namespace {

template <typename Fn>
void lookUp(Fn &entry, ModuleHandle module, const char *name) {
    entry = reinterpret_cast<Fn>(platformLookup(module, name));
}

}  // namespace

extern "C" void KELVRA_HELPER_CALL kelvraHelper_initialize(void) {
    if (helperState.initialized)
        return;
    // A failed attempt keeps what it loaded; give it back before trying again
    // so that the module never holds more than one reference to a library.
    helperReleaseLibraries();

    AudioApi &api = helperState.api;
    helperState.bassModule = platformLoadLibrary(vendor::BASS_PATH);
    if (!helperState.bassModule)
        return;
    lookUp(api.BASS_StreamCreateFile, helperState.bassModule, "BASS_StreamCreateFile");
    lookUp(api.BASS_ChannelSetDSP, helperState.bassModule, "BASS_ChannelSetDSP");
    lookUp(api.BASS_ChannelGetInfo, helperState.bassModule, "BASS_ChannelGetInfo");
    lookUp(api.BASS_ChannelFree, helperState.bassModule, "BASS_ChannelFree");

    helperState.bassFxModule = platformLoadLibrary(vendor::BASS_FX_PATH);
    if (!helperState.bassFxModule)
        return;
    lookUp(api.BASS_FX_TempoCreate, helperState.bassFxModule, "BASS_FX_TempoCreate");

    if (!api.BASS_StreamCreateFile || !api.BASS_ChannelSetDSP || !api.BASS_ChannelGetInfo ||
        !api.BASS_ChannelFree || !api.BASS_FX_TempoCreate)
        return;
    helperState.initialized = 1;
}
