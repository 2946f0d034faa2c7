#include "standin_client.h"

#include "dynamic_library.h"
#include "scratch_folder.h"

StandInClient::StandInClient() : library_(openLibrary(CORE_LIBRARY)) {
    if (!library_)
        return;
    callCountFn = findFunction<StandInCallCountFn>(library_, "StandIn_CallCount");
    getCallFn = findFunction<StandInGetCallFn>(library_, "StandIn_GetCall");
    failEntryPointFn = findFunction<StandInFailEntryPointFn>(library_, "StandIn_FailEntryPoint");
    liveStreamsFn = findFunction<StandInLiveStreamsFn>(library_, "StandIn_LiveStreams");
    dspCountFn = findFunction<StandInDspCountFn>(library_, "StandIn_DspCount");
    startPlayFn = findFunction<StandInStartPlayFn>(library_, "StandIn_StartPlay");
    finishPlayFn = findFunction<StandInFinishPlayFn>(library_, "StandIn_FinishPlay");
    conventionFaultsFn = findFunction<StandInConventionFaultsFn>(library_, "StandIn_ConventionFaults");
    addOnLoadsFn = findFunction<StandInAddOnLoadsFn>(library_, "StandIn_AddOnLoads");
    channelFree = findFunction<decltype(channelFree)>(library_, "BASS_ChannelFree");
    channelSetDsp = findFunction<decltype(channelSetDsp)>(library_, "BASS_ChannelSetDSP");
}

StandInClient::~StandInClient() {
    if (library_)
        closeLibrary(library_);
}

std::vector<StandInCall> StandInClient::calls() const {
    std::vector<StandInCall> all(callCountFn());
    for (std::uint32_t i = 0; i < all.size(); ++i)
        getCallFn(i, &all[i]);
    return all;
}

std::vector<StandInCall> StandInClient::callsTo(const std::string &entryPoint) const {
    std::vector<StandInCall> matching;
    for (const StandInCall &call : calls())
        if (entryPoint == call.entryPoint)
            matching.push_back(call);
    return matching;
}

std::vector<std::int16_t> StandInClient::play(std::uint32_t stream, std::uint32_t channels, std::uint32_t frames,
                                              std::uint32_t bufferFrames) const {
    std::vector<std::int16_t> out(static_cast<std::size_t>(frames) * channels);
    const std::uint32_t id = startPlayFn(stream, out.data(), frames, bufferFrames);
    out.resize(id ? static_cast<std::size_t>(finishPlayFn(id)) * channels : 0);
    return out;
}
