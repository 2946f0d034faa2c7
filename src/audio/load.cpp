// Loading a file as a tempo stream with the boost that fits its channels.
#include "audio/boost_paths.h"
#include "helper_state.h"
#include "kelvraHelper.h"

namespace {

vendor::DspProc boostFor(vendor::DWORD channels) {
    switch (channels) {
    case 1:
        return helperState.boostPath->mono;
    case 2:
        return helperState.boostPath->stereo;
    default:
        return nullptr;
    }
}

}  // namespace

extern "C" kelvraHelper_stream KELVRA_HELPER_CALL kelvraHelper_audio_loadFile(const char *path) {
    if (!helperState.initialized || !path)
        return 0;
    const AudioApi &api = helperState.api;

    const vendor::HSTREAM decoding = api.BASS_StreamCreateFile(0, path, 0, 0, vendor::STREAM_DECODE);
    if (!decoding)
        return 0;
    // With FX_FREESOURCE the tempo stream owns the decoding stream from here on.
    const vendor::HSTREAM tempo = api.BASS_FX_TempoCreate(decoding, vendor::FX_FREESOURCE);
    if (!tempo) {
        api.BASS_ChannelFree(decoding);
        return 0;
    }

    // A failed query counts as an unsupported channel count. The audio
    // library writes the whole record; only the count is read, and it is
    // set first so that nothing undefined is read even if the library
    // reports success without writing. (Not cleared as a whole: that is a
    // call of memset where the compiler does not optimise.)
    vendor::ChannelInfo info;
    info.chans = 0;
    const vendor::DWORD channels = api.BASS_ChannelGetInfo(tempo, &info) ? info.chans : 0;
    const vendor::DspProc boost = boostFor(channels);
    helperState.loadedFileChannels = boost ? static_cast<int32_t>(channels) : 0;

    // A stream without its boost is never handed out as if it had one.
    if (!boost || !api.BASS_ChannelSetDSP(tempo, boost, nullptr, 0)) {
        api.BASS_ChannelFree(tempo);
        return 0;
    }
    return tempo;
}

extern "C" int32_t KELVRA_HELPER_CALL kelvraHelper_audio_getLoadedFileChannels(void) {
    return helperState.loadedFileChannels;
}
